// The error of the SQL access layer: a connection that cannot be made or a string that
// cannot be understood. Its text never holds a password.
#pragma once

#include <QString>

#include <stdexcept>

namespace sqlaccess {

class TSqlError : public std::runtime_error {
  public:
    explicit TSqlError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// `text` with every occurrence of `secret` masked.
QString WithoutSecret(QString text, const QString& secret);

}  // namespace sqlaccess
