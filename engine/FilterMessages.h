// The errors of filter expressions, as the user sees them.
#pragma once

namespace tome::filtermsg {

// The quotes stand in the message because the bare character is filled in, as for SInvalidNumber.
inline constexpr const char* SInvalidCharacter = "Invalid filter expression character: '%s'";
inline constexpr const char* SUnterminatedString = "Unterminated string constant";
inline constexpr const char* SUnterminatedFieldName = "Unterminated field name";
// No quotes around %s here or in the next three messages: TokenDescription brings its own, or none
// when the text has ended.
inline constexpr const char* SLeftParenExpected = "'(' expected but %s found";
inline constexpr const char* SRightParenExpected = "')' expected but %s found";
inline constexpr const char* SRightParenOrCommaExpected = "')' or ',' expected but %s found";
inline constexpr const char* SExpressionExpected = "Expression expected but %s found";
// Raised when a complete expression is followed by further tokens, as in "pr_id = 1 2".
inline constexpr const char* SIncorrectlyTerminated = "Filter expression incorrectly terminated";
inline constexpr const char* STypeMismatch = "Type mismatch in expression";
inline constexpr const char* SInvalidNumber = "'%s' is not a valid floating point value";
inline constexpr const char* SDivisionByZero = "Division by zero";

}  // namespace tome::filtermsg
