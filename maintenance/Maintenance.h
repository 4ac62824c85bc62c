// The maintenance commands of the "管理" menu: password of the notebook file,
// compaction of the notebook and its attachment store, the default database.
#pragma once

#include <QString>

#include <functional>

class QWidget;
class TSettings;
class Tdm;

class TMaintenance {
  public:
    using TMemoLine = std::function<void(const QString&)>;
    using TResultsHeight = std::function<void(int)>;

    TMaintenance(Tdm& dm, TSettings& settings, TMemoLine memo, TResultsHeight showResults,
                 QWidget* parent = nullptr);

    // "设置/修改数据库密码": the password form.
    void ChangePassword();
    // "压缩和修复数据库" (with the backup question) and the column settings' compaction
    // (without it). Failures are memo lines; nothing is raised.
    void Compact(bool askBackup);
    // "设置当前数据库为默认数据库".
    void SetDefaultDatabase();

  private:
    // Copies `from` to `to` unless `to` exists; the memo line says how it went.
    bool copyFile(const QString& from, const QString& to, const QString& failSeparator);
    void compactDatabase(const QString& file);
    void compactStore(const QString& store);

    Tdm& dm_;
    TSettings& settings_;
    TMemoLine memo_;
    TResultsHeight showResults_;
    QWidget* parent_;
};
