// The configuration table: settings addressed by key (the row's autoid as decimal text),
// read and written as text. Existing rows only: nothing is ever added or removed.
#pragma once

#include <QString>

namespace dataset {
class TDataSet;
}
namespace tome {
class TTomeTable;
}

class TSettings {
  public:
    // The plain message after a failed write.
    static constexpr const char* kWriteFailed = "保存出错，请: 系统->压缩和重整数据库!";

    explicit TSettings(tome::TTomeTable& ini) : ini_(ini) {}

    // The value of the row, or empty text when there is none or it cannot be read. An
    // error opening the table reaches the caller.
    QString ReadSetting(const QString& key) const;
    QString ReadSetting(int key) const { return ReadSetting(QString::number(key)); }
    // Replaces the value of an existing row; does nothing without one.
    void WriteSetting(const QString& key, const QString& value);
    void WriteSetting(int key, const QString& value) { WriteSetting(QString::number(key), value); }
    // Picture index for a file extension given with its dot; 10 when no row lists it.
    int IconIndexForExtension(const QString& extension);
    // The export folder (key 8) with a trailing "/", created when missing.
    QString ExportFolder();

    // Reopens `table` and goes back to the record that was current.
    static void RefreshKeepingPosition(dataset::TDataSet& table);

  private:
    // Locates the row of `key` in the open table.
    bool locate(const QString& key) const;

    tome::TTomeTable& ini_;
};
