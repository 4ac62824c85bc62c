/*
 * Turns doubles into text and text into doubles or 64-bit integers. FloatToStr rewrites to_chars
 * output into the system's form; TryStrToFloat goes the other way, checking the text itself and
 * building a copy with '.' for strtod. Both readers trim blanks, demand that the whole text is
 * used, and leave value untouched when they return false.
 */
#include "platform/dataset/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dataset {
namespace {

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string FloatToStr(double value, const TFormatSettings& settings) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // The shortest of fifteen significant digits, as printf's %.15G writes it.
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, written.ptr);
    // Infinities and NaN are gone by now, so an 'e' in the text can only be the exponent mark.
    auto e = text.find('e');
    if (e != std::string::npos) {
        // "1e+20" -> "1E20", "1e-05" -> "1E-5"
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        bool negative = !exponent.empty() && exponent[0] == '-';
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-'))
            exponent.erase(0, 1);
        while (exponent.size() > 1 && exponent[0] == '0')
            exponent.erase(0, 1);
        text = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    for (char& c : text)
        if (c == '.')
            c = settings.DecimalSeparator;
    return text;
}

bool TryStrToFloat(std::string_view text, double& value, const TFormatSettings& settings) {
    text = trimBlanks(text);
    std::string normal;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        normal += text[i++];
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        normal += text[i++];
        ++digits;
    }
    if (i < text.size() && text[i] == settings.DecimalSeparator) {
        normal += '.';
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            normal += text[i++];
            ++digits;
        }
    }
    // Digits on either side of the separator will do: with '.' as separator, "5." and ".5" pass,
    // but a lone "." does not.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            normal += text[i++];
        size_t expDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            normal += text[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != text.size())
        return false;
    errno = 0;
    double result = std::strtod(normal.c_str(), nullptr);
    // Only overflow is refused; a value too small for a double may also set ERANGE but is kept as
    // strtod returns it.
    if (errno == ERANGE && std::isinf(result))
        return false;
    value = result;
    return true;
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
    text = trimBlanks(text);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return false;
        uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tested before multiplying, so magnitude cannot overflow. With limit 9223372036854775807,
        // magnitude 922337203685477580 and digit 8, the bound is 922337203685477579 and the text
        // is refused; the negative limit is one higher and lets it through.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // Negating while still unsigned avoids overflow for INT64_MIN, whose magnitude does not fit
    // int64_t.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

}  // namespace dataset
