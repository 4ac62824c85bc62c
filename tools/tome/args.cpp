/*
 * Sorts a subcommand's arguments into positionals, valued options and flags, and converts between
 * hex text and bytes. The Args constructor does the sorting in a single pass, so an unknown option
 * or a missing value is reported before the command does any work. The other Args methods only
 * read the three containers it filled. Bad input ends in a UsageError, from the constructor, from
 * a count check or from hexToBytes.
 */
#include "args.h"

#include <algorithm>

namespace tome_cli {

Args::Args(const std::vector<std::string>& argv, const std::vector<std::string>& valueOptions,
           const std::vector<std::string>& flagOptions) {
    auto known = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        // A bare "--" is too short to be an option and becomes a positional, as does a single-dash
        // word such as "-5".
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::string name = a.substr(2);
            if (known(valueOptions, name)) {
                if (i + 1 >= argv.size())
                    throw UsageError("option --" + name + " needs a value");
                // The next word is taken whatever it looks like, so "--set --x" stores "--x". A
                // repeated option keeps its last value.
                values_[name] = argv[++i];
            } else if (known(flagOptions, name)) {
                flags_[name] = true;
            } else {
                throw UsageError("unknown option " + a);
            }
        } else {
            positional_.push_back(a);
        }
    }
}

const std::string& Args::at(size_t i) const {
    if (i >= positional_.size())
        throw UsageError("missing argument");
    return positional_[i];
}

bool Args::has(const std::string& name) const {
    return flags_.count(name) || values_.count(name);
}

std::optional<std::string> Args::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::string Args::value(const std::string& name, const std::string& fallback) const {
    // An option given with empty text counts as given, so the fallback is not used for it.
    return value(name).value_or(fallback);
}

void Args::requirePositional(size_t min, size_t max) const {
    if (positional_.size() < min)
        throw UsageError("missing argument");
    if (positional_.size() > max)
        throw UsageError("too many arguments");
}

static int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string hexToBytes(const std::string& hex) {
    if (hex.size() % 2 != 0)
        throw UsageError("hex text must have an even length");
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            throw UsageError("not a hex text: " + hex);
        // "4F" gives 4 * 16 + 15 = 79.
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::string bytesToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The loop variable is unsigned because a negative char would shift to a negative index into
    // digits.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

}  // namespace tome_cli
