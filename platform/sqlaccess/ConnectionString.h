// ADO-style connection strings: "Key=Value;Key2=Value2", keys compared without regard to
// case, values optionally quoted with " or ' (a doubled quote stands for itself). Keys the
// program does not know are kept in the string and ignored.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace sqlaccess {

class TConnectionString {
  public:
    static TConnectionString Parse(const QString& text);

    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    void set(const QString& key, const QString& value);
    void remove(const QString& key);
    const QList<QPair<QString, QString>>& items() const { return items_; }
    // The string again; values that need it are quoted.
    QString toString() const;

  private:
    // Index of the pair of `key`, -1 when there is none.
    qsizetype indexOf(const QString& key) const;

    QList<QPair<QString, QString>> items_;
};

// "FILE NAME=" strings name a data-link file.
inline constexpr const char* kFileNamePrefix = "FILE NAME=";
bool IsDataLinkReference(const QString& connectionString);

// Data-link files ("*.udl"): UTF-16 text, "[oledb]", a comment line, the connection string.
// The folder for them is "Data Links" in the user's configuration folder of the program.
QString DataLinkFolder();
// The connection string a data-link file holds; raises TSqlError when it cannot be read.
QString ReadDataLinkFile(const QString& path);
void WriteDataLinkFile(const QString& path, const QString& connectionString);

}  // namespace sqlaccess
