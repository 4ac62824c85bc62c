// A small JSON reader and writer for the tool's row lines: objects, arrays, strings
// (UTF-8, with \u escapes), numbers, true, false and null.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tome_cli {

class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class JsonValue {
  public:
    enum Kind { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;
    static JsonValue boolean(bool b);
    static JsonValue number(const std::string& text);  // the number's JSON text
    static JsonValue string(std::string s);
    static JsonValue object();

    Kind kind() const { return kind_; }
    bool asBool() const { return bool_; }
    const std::string& text() const { return text_; }  // string value or number text
    const std::vector<JsonValue>& items() const { return items_; }
    // Object members in the order they were read or set.
    const std::vector<std::pair<std::string, JsonValue>>& members() const { return members_; }
    const JsonValue* find(const std::string& key) const;
    void set(const std::string& key, JsonValue value);

    // The value in compact JSON.
    std::string dump() const;
    // The same, appended to `out`.
    void dumpTo(std::string& out) const;

  private:
    friend class JsonParser;
    Kind kind_ = Null;
    bool bool_ = false;
    std::string text_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
};

// Parses one JSON document; JsonError with a short reason on bad input.
JsonValue parseJson(const std::string& text);
// A JSON string literal of UTF-8 text.
std::string jsonQuote(const std::string& s);
// The same, appended to `out`.
void jsonQuoteTo(std::string& out, const std::string& s);

}  // namespace tome_cli
