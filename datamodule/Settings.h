// The configuration table: settings addressed by key (the row's autoid as decimal text),
// read and written as text. Existing rows only: nothing is ever added or removed.
// The stored connection passwords (keys 47, 49, 50) are kept sealed under the user's own
// key (ui::SecretStore): written sealed, read back plain.
#pragma once

#include <QString>

#include <stdexcept>

namespace dataset {
class TDataSet;
}
namespace tome {
class TTomeTable;
}
namespace ui {
class SecretStore;
}

class TSettings {
  public:
    // The plain message after a failed write.
    static constexpr const char* kWriteFailed = "保存出错，请: 系统->压缩和重整数据库!";

    // A stored password that cannot be opened here: it was sealed by another user or on
    // another machine, or it is damaged. The caller asks for it again.
    static constexpr const char* kSecretUnreadable =
        "保存的密码在这里无法读取（它是由另一个用户或在另一台计算机上保存的），请重新输入。";
    // A sealed password longer than the configuration table's value field.
    static constexpr const char* kSecretTooLong = "要保存的密码或连接字符串太长，无法保存。";
    class ESecretUnreadable : public std::runtime_error {
      public:
        ESecretUnreadable();
    };

    // `secrets` seals and opens the protected keys; nullptr: the user's own store.
    explicit TSettings(tome::TTomeTable& ini, ui::SecretStore* secrets = nullptr);

    // The value of the row, or empty text when there is none or it cannot be read. An
    // error opening the table reaches the caller. A protected key gives its plain value
    // (a plain value, as older notebooks hold it, as it stands); ESecretUnreadable when
    // the sealed value cannot be opened.
    QString ReadSetting(const QString& key) const;
    QString ReadSetting(int key) const { return ReadSetting(QString::number(key)); }
    // Replaces the value of an existing row, sealed for a protected key; does nothing
    // without a row. True when the row was written.
    bool WriteSetting(const QString& key, const QString& value);
    bool WriteSetting(int key, const QString& value) { return WriteSetting(QString::number(key), value); }
    // The value as the row holds it (sealed for a protected key), without opening it.
    QString ReadStored(const QString& key) const;
    // Whether the row `key` exists.
    bool HasSetting(const QString& key) const;
    // Keys whose values are stored sealed: the connection passwords and strings.
    static bool IsProtectedKey(const QString& key);
    // Picture index for a file extension given with its dot; 10 when no row lists it.
    int IconIndexForExtension(const QString& extension);
    // The export folder (key 8) with a trailing "/", created when missing.
    QString ExportFolder();

    // Reopens `table` and goes back to the record that was current.
    static void RefreshKeepingPosition(dataset::TDataSet& table);

  private:
    // Locates the row of `key` in the open table.
    bool locate(const QString& key) const;

    ui::SecretStore& secrets() const;

    tome::TTomeTable& ini_;
    ui::SecretStore* secrets_;
};
