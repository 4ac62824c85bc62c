// Command-line argument parsing shared by the tome subcommands.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tome_cli {

// Bad arguments: main prints the command's usage line and exits with status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Splits arguments into positionals and "--name value" / "--flag" options.
// Options that take a value are named up front; every other "--x" is a flag.
class Args {
  public:
    Args(const std::vector<std::string>& argv, const std::vector<std::string>& valueOptions,
         const std::vector<std::string>& flagOptions);

    const std::vector<std::string>& positional() const { return positional_; }
    const std::string& at(size_t i) const;  // UsageError when missing
    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    std::string value(const std::string& name, const std::string& fallback) const;
    void requirePositional(size_t min, size_t max = static_cast<size_t>(-1)) const;

  private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> values_;
    std::map<std::string, bool> flags_;
};

// Hex text (case-insensitive, even length) to bytes; UsageError when malformed.
std::string hexToBytes(const std::string& hex);
// Bytes to lower-case hex text.
std::string bytesToHex(const std::string& bytes);

}  // namespace tome_cli
