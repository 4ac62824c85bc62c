// The data module: one instance for the whole run. It owns the notebook's tables and
// database objects, the shared dialogs' settings and the session's two file names.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <memory>

#include "engine/TomeDatabase.h"
#include "engine/TomeSession.h"
#include "engine/TomeTable.h"
#include "platform/dataset/DataSource.h"
#include "platform/ui/Prompts.h"

class TSynSQLSyn;
namespace browser {
class THttpClient;
}
class TSynExporterRTF;
namespace sqlaccess {
class TADOConnection;
class TOracleSession;
class TSqlScriptExporter;
}  // namespace sqlaccess

class Tdm {
  public:
    // The refusal of new rows in the column table.
    static constexpr const char* kNoNewColumn = "抱歉，无法直接新增栏目，请与作者联系！";

    // With a session name, the tables and database objects work in an engine session of
    // their own: their own file handles and table storage, as in a second program (tests
    // run two program instances in one process this way). Empty: the default session.
    explicit Tdm(const std::string& sessionName = {});
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

  private:
    // Declared first so that it outlives the tables and database objects of its own.
    std::unique_ptr<tome::TTomeSession> tomeSession_;

  public:
    // Notebook tables: nodes, columns, configuration; attachments in the attachment store.
    tome::TTomeTable ttTree, ttFieldList, ttINI, ttFuJ;
    // Password change and compaction of the notebook file, compaction of the store.
    tome::TTomeDatabase ttDB, ttdb2;
    dataset::TDataSource dsTree;

    // Shared dialogs: database files, single-document export, SQL script export, backup.
    ui::FileDialogSpec open, sd, sd2, sd3;
    // The working font and colour of the formatting commands.
    ui::FontChoice fd;
    QColor cd = Qt::black;

    // The SQL highlighter of the SQL editor and of the notes' SQL colouring, and its RTF
    // exporter (no background, "Courier New" 10 pt black).
    std::unique_ptr<TSynSQLSyn> SynSQLSyn1;
    std::unique_ptr<TSynExporterRTF> SynExporterRTF1;

    // SQL connections (MySQL, SQL Server, the Oracle session; none opened at start) and
    // the script exporter of result exports.
    std::unique_ptr<sqlaccess::TADOConnection> adomysql, adomssql;
    std::unique_ptr<sqlaccess::TOracleSession> session;
    std::unique_ptr<sqlaccess::TSqlScriptExporter> exportsql;
    // The logon dialog bound to the session joins with its feature.
    std::unique_ptr<QObject> login;
    // The HTTP client of the web panes.
    std::unique_ptr<browser::THttpClient> IEHTTP1;

    // Full path of the open notebook; empty before the first open.
    QString databaseFileName;
    // The attachment store of the open notebook; empty when it has none.
    QString attachmentStore;

    // The notebook's folder, its name up to where the extension first occurs, ".xdb".
    static QString AttachmentStorePath(const QString& databaseFile);

    // Engine names are code page 936 / local file-system bytes.
    static std::string LocalPath(const QString& path);
};
