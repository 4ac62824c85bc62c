// Conversion between the code page 936 bytes of engine string fields and QString.
// Characters code page 936 lacks are written as GB18030 four-byte sequences, so nothing
// typed is lost; such sequences are read back to the character. Bytes that form no
// character read as U+FFFD.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

class Text936 {
  public:
    static QString decode(std::string_view bytes);
    static std::string encode(const QString& text);
    // The longest prefix of `text`, cut between characters, whose encoding has at most
    // `maxBytes` bytes; encoded.
    static std::string encode(const QString& text, std::size_t maxBytes);
    // The same prefix as text.
    static QString fit(const QString& text, std::size_t maxBytes);
    // Length of encode(text) in bytes.
    static std::size_t byteLength(const QString& text);
};

}  // namespace ui
