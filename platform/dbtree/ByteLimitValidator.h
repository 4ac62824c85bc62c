// Keeps the text of a line edit within a number of bytes of code page 936, the width of
// the string field it edits. Typing past the limit is refused; pasted text is cut to
// what still fits, between characters.
#pragma once

#include <QString>
#include <QValidator>

#include <cstddef>

class QLineEdit;

namespace dbview {

class TByteLimitValidator : public QValidator {
    Q_OBJECT
  public:
    // `edit` is the line edit the validator is installed on (and its parent).
    TByteLimitValidator(std::size_t maxBytes, QLineEdit* edit);

    std::size_t maxBytes() const { return maxBytes_; }
    State validate(QString& input, int& pos) const override;

    // Installs a validator of `maxBytes` on `edit`; nothing when maxBytes is 0 (no limit).
    static void install(QLineEdit* edit, std::size_t maxBytes);

  private:
    std::size_t maxBytes_;
    QString shown_;  // the text the line edit holds before the change being validated
};

}  // namespace dbview
