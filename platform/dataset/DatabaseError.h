// The exceptions of the dataset framework and of everything built on it.
#pragma once

#include <stdexcept>
#include <string>

namespace dataset {

// A database error; the message is shown to the user as it stands.
class EDatabaseError : public std::runtime_error {
  public:
    explicit EDatabaseError(const std::string& message) : std::runtime_error(message) {}
};

// The silent abort: ends an operation without any message.
class EAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Raises an EDatabaseError whose message is `format` with "%s" replaced by `arg`.
[[noreturn]] void DatabaseError(const std::string& message);
[[noreturn]] void DatabaseErrorFmt(const std::string& format, const std::string& arg);

}  // namespace dataset
