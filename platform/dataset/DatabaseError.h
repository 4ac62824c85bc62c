// The exceptions of the dataset framework and of everything built on it.
#pragma once

#include <initializer_list>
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

// Replaces the n-th "%s" of `format` by the n-th argument; other text stays as it is.
std::string FormatMessage(const std::string& format, std::initializer_list<std::string> args);

// Raises an EDatabaseError with `message`, or with `format` filled in by FormatMessage.
[[noreturn]] void DatabaseError(const std::string& message);
[[noreturn]] void DatabaseErrorFmt(const std::string& format, const std::string& arg);
[[noreturn]] void DatabaseErrorFmt(const std::string& format, std::initializer_list<std::string> args);

// Raises EAbort.
[[noreturn]] void Abort();

}  // namespace dataset
