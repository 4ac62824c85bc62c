/*
 * Builds and wires the objects the program shares: the notebook's tables, the SQL connections, the
 * script exporter and the settings of the file dialogs. The constructor only prepares them and
 * opens no table; the destructor closes the four tables. Two static helpers turn a notebook's path
 * into other forms.
 */
#include "datamodule/Tdm.h"

#include <QFile>
#include <QFileInfo>

#include "datamodule/AttachmentStore.h"
#include "platform/browser/HttpClient.h"
#include "platform/codeedit/TSynExporterRTF.h"
#include "platform/codeedit/TSynSQLSyn.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/sqlaccess/SqlConnection.h"
#include "platform/sqlaccess/SqlScriptExporter.h"

Tdm::Tdm(const std::string& sessionName)
    : tomeSession_(sessionName.empty() ? nullptr : std::make_unique<tome::TTomeSession>(sessionName)),
      dsTree(&ttTree),
      SynSQLSyn1(std::make_unique<TSynSQLSyn>()),
      SynExporterRTF1(std::make_unique<TSynExporterRTF>()),
      adomysql(
          std::make_unique<sqlaccess::TADOConnection>(QStringLiteral("dm.adomysql"), sqlaccess::skMySql)),
      adomssql(
          std::make_unique<sqlaccess::TADOConnection>(QStringLiteral("dm.adomssql"), sqlaccess::skSqlServer)),
      session(std::make_unique<sqlaccess::TOracleSession>(QStringLiteral("dm.session"))),
      exportsql(std::make_unique<sqlaccess::TSqlScriptExporter>()),
      IEHTTP1(std::make_unique<browser::THttpClient>()) {
    SynExporterRTF1->setHighlighter(SynSQLSyn1.get());
    // With an empty name no session object exists, and tables and databases keep the session name
    // they were built with. Otherwise all of them must get the same name, before any table is
    // opened.
    if (tomeSession_) {
        tomeSession_->SetSessionName(sessionName);
        for (tome::TTomeTable* t : {&ttTree, &ttFieldList, &ttINI, &ttFuJ})
            t->SetSessionName(sessionName);
        ttDB.SetSessionName(sessionName);
        ttdb2.SetSessionName(sessionName);
    }
    // The tree writes through its own commands; controls do not start edits by themselves.
    dsTree.SetAutoEdit(false);
    // The error thrown in this hook stops an insert before a new row is begun.
    ttFieldList.BeforeInsert = [](dataset::TDataSet&) { dataset::DatabaseError(kNoNewColumn); };

    open.filter = QStringLiteral("数据库(*.mdb)|*.mdb|");
    open.noReadOnlyReturn = true;
    sd.filter = QStringLiteral("数据文件(*.bin)|*.bin");
    sd2.filter = QStringLiteral("sql文件(*.sql)|*.sql");
    sd3.filter = QStringLiteral("数据库备份(*.mdb)|*.mdb");
    sd3.defaultExt = QStringLiteral("mdb");
    sd3.overwritePrompt = true;
    fd.font = QFont(QStringLiteral("MS Sans Serif"), 8);

    // Script export: Oracle dates, "null" for nulls, the commit statement at the end.
    exportsql->DateFormat = QStringLiteral("to_date('yyyy-M-d','yyyy-mm-dd')");
    exportsql->NullString = QStringLiteral("null");
    exportsql->CommitStatement = QStringLiteral("COMMIT WORK;");
}

Tdm::~Tdm() {
    // Members are destroyed only after this body, so the tables close while the databases and the
    // session still exist.
    ttFuJ.Close();
    ttINI.Close();
    ttFieldList.Close();
    ttTree.Close();
}

QString Tdm::AttachmentStorePath(const QString& databaseFile) {
    return notebook::AttachmentStorePath(databaseFile);
}

std::string Tdm::LocalPath(const QString& path) {
    // Gives the path in the encoding Qt uses for file names, as the table code takes narrow
    // strings.
    return QFile::encodeName(path).toStdString();
}
