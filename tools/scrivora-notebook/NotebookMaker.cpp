/*
 * Builds a new notebook database and, when asked, the attachment store that goes with it, and
 * fills a program folder with the files it lacks. A database is first written under a temporary
 * name through an engine session, given its tables, indexes and rows, and renamed once it is
 * complete. Failures travel as exceptions up to MakeNotebook, which deletes what was written and
 * raises them again. MakeProgramFolder builds on this: it goes through the placeholder, the sample
 * notebook and the default-database file in that order and skips what already exists.
 */
#include "tools/scrivora-notebook/NotebookMaker.h"

#include <fcntl.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "datamodule/AttachmentStore.h"
#include "datamodule/NotebookSchema.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeFormat.h"
#include "engine/TomeTable.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"
#include "platform/richedit/RVStream.h"
#include "platform/ui/Text936.h"
#include "tools/scrivora-notebook/NotebookColumns.h"
#include "tools/scrivora-notebook/SampleNotebook.h"

namespace notebook_maker {

namespace s = notebook::schema;
using dataset::TFieldType;
using tome::TTomeFieldDefInput;

namespace {

// The string sizes in the table definitions count these encoded bytes, not characters. A Chinese
// character takes two, so a field of 100 bytes holds 50 of them.
std::string bytes936(const QString& text) {
    return ui::Text936::encode(text);
}
// Paths take the file system's encoding instead of code page 936, because the engine and the
// rename calls must find the same file that Qt sees.
std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The third value is the size in bytes, given for the string fields and 0 for the others. The
// parent field is a plain integer that holds the pr_id of another row, or 0 for a top-level node.
std::vector<TTomeFieldDefInput> treeFields() {
    std::vector<TTomeFieldDefInput> f = {
        {s::kNodeId, dataset::ftAutoInc, 0, 0},
        {s::kNodeParent, dataset::ftInteger, 0, 0},
        {s::kNodeName, dataset::ftString, s::kNodeNameBytes, 0},
        {s::kNodeIsGet, dataset::ftSmallint, 0, 0},
        {s::kNodeLevel, dataset::ftSmallint, 0, 0},
        {s::kNodeFlag, dataset::ftString, 4, 0},
    };
    // Blob fields in the table's own order; the screen order comes from g_fieldlist.
    for (const char* name :
         {"javascript", "sqlserver", "oracle", "access2000", "delphi", "java2", "csharp", "other"})
        f.push_back({name, dataset::ftBlob, 0, 0});
    f.push_back({s::kNodeHint, dataset::ftString, 32, 0});
    f.push_back({"HTML", dataset::ftBlob, 0, 0});
    f.push_back({"OGNL", dataset::ftBlob, 0, 0});
    return f;
}

// One configuration row before encoding. The group is a UTF-8 literal and the texts are QStrings;
// fillIni brings both to code page 936.
struct IniRow {
    int key;
    const char* group;
    QString description;
    QString value;
};

// The key identifies a setting, so the numbers are fixed and have gaps; a new row needs a key not
// used here. The fixed rows take keys from 3 to 50 and the icon rows start at 101.
std::vector<IniRow> iniRows(const NotebookOptions& o) {
    // Without a folder in the options the row still gets a full path below the user's home.
    const QString exportFolder =
        o.exportFolder.isEmpty() ? QDir::homePath() + QStringLiteral("/Scrivora导出") : o.exportFolder;
    std::vector<IniRow> rows = {
        {3, "系统", QStringLiteral("窗口标题"), o.title},
        {4, "系统", QStringLiteral("系统信息"),
         QStringLiteral(
             "Scrivora：给程序员和数据库学习者的笔记本。笔记保存在一个数据库文件里，可以压缩和加密。")},
        {5, "系统", QStringLiteral("记录不能修改时的提示"),
         QStringLiteral("当前记录不能修改，数据库可能是只读的或被其他程序锁定。")},
        {6, "系统", QStringLiteral("数据库版本"), QStringLiteral("Scrivora 笔记本 1.0")},
        {7, "系统", QStringLiteral("程序版本"), QStringLiteral("Scrivora 0.1")},
        {8, "系统", QStringLiteral("导出目录"), exportFolder},
        {10, "会话", QStringLiteral("左侧面板宽度"), QStringLiteral("220")},
        // A sample notebook opens on its welcome page.
        {11, "会话", QStringLiteral("上次的节点和栏目"), o.sample ? QStringLiteral("1,other*") : QString()},
        {18, "网络", QStringLiteral("论坛地址"), QStringLiteral("https://scrivora.example/forum")},
        {19, "网络", QStringLiteral("最新消息地址"), QStringLiteral("https://scrivora.example/news")},
        {46, "SQL", QStringLiteral("Oracle 用户"), QString()},
        {47, "SQL", QStringLiteral("Oracle 密码"), QString()},
        {48, "SQL", QStringLiteral("Oracle 数据库"), QString()},
        {49, "SQL", QStringLiteral("SQL Server 连接串"), QString()},
        {50, "SQL", QStringLiteral("MySQL 连接串"), QString()},
    };
    // File-type icon rows: extensions and the index of their picture in the icon list.
    const std::pair<const char*, int> icons[] = {{"doc,docx,wps,rtf", 0},
                                                 {"xls,xlsx,et,csv", 1},
                                                 {"ppt,pptx,dps", 2},
                                                 {"txt,log,ini,md", 3},
                                                 {"jpg,jpeg,png,bmp,gif", 4},
                                                 {"zip,rar,7z,gz,tar", 5},
                                                 {"pdf", 6},
                                                 {"htm,html,xml", 7},
                                                 {"sql", 8},
                                                 {"exe,sh,bat", 9}};
    // Keys run on from 101 in list order: the doc row gets 101 with the value "0", and the exe
    // row, tenth in the list, gets 110 with "9". Inserting a row in the middle would shift the
    // keys after it.
    int key = 101;
    for (const auto& [extensions, index] : icons)
        rows.push_back({key++, "图标", QString::fromLatin1(extensions), QString::number(index)});
    return rows;
}

// Needs an open table. A row is complete with its Post, and the memo field is left unset.
void fillIni(tome::TTomeTable& t, const NotebookOptions& o) {
    for (const IniRow& row : iniRows(o)) {
        t.Append();
        t.FieldByName(s::kIniKey)->SetAsInteger(row.key);
        t.FieldByName(s::kIniGroup)->SetAsString(bytes936(QString::fromUtf8(row.group)));
        t.FieldByName(s::kIniDescription)->SetAsString(bytes936(row.description));
        t.FieldByName(s::kIniValue)->SetAsString(bytes936(row.value));
        t.Post();
    }
}

// Writes the rows in the order of kColumns and numbers them from 1, so that array decides the
// order of the columns on the screen. The stored name is the blob field's name plus the suffix,
// and a reader must cut the suffix off to find the field.
void fillFieldList(tome::TTomeTable& t) {
    int order = 1;
    for (const ColumnSpec& c : kColumns) {
        t.Append();
        t.FieldByName(s::kFieldName)->SetAsString(std::string(c.field) + kFieldNameSuffix);
        t.FieldByName(s::kFieldOrder)->SetAsInteger(order++);
        t.FieldByName(s::kFieldShown)->SetAsBoolean(true);
        t.FieldByName(s::kFieldLabel)->SetAsString(bytes936(QString::fromUtf8(c.label)));
        t.Post();
    }
}

// `database` is the session name of a database opened here, not a path. Both names must be set
// before Open.
void openTable(tome::TTomeTable& t, const std::string& database, const char* table) {
    t.SetDatabaseName(database);
    t.SetTableName(table);
    t.Open();
}

// QFileInfo::exists follows links and reports false for a link whose target is gone. The second
// test catches that case, so a dangling link counts as a name that is taken.
void refuseExisting(const QString& path) {
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        dataset::DatabaseErrorFmt("File %s already exists", local(path));
}

// Gives the finished file `temp` its final name; refused when that name was taken meanwhile.
void putInPlace(const QString& temp, const QString& path) {
    // RENAME_NOREPLACE makes the check and the rename one step in the kernel: a file that appeared
    // after the first check is not overwritten but gives EEXIST.
    const std::string from = local(temp), to = local(path);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EINVAL || errno == ENOSYS) {  // a file system without the no-replace rename
        refuseExisting(path);
        if (rename(from.c_str(), to.c_str()) == 0)
            return;
    }
    // Gives the same message as the early check. If the other file has vanished again by now,
    // refuseExisting returns and the general error below is raised.
    if (errno == EEXIST)
        refuseExisting(path);
    dataset::DatabaseErrorFmt("Cannot create file %s: %s", {to, std::strerror(errno)});
}

// Writes an empty database file and leaves `db` open on it, ready for CreateTable. The caller must
// have given `db` its session name. An empty password turns encryption off.
void createFile(tome::TTomeDatabase& db, const QString& path, const NotebookOptions& o) {
    const std::string password = bytes936(o.password);
    tome::TTomeFileIO::WriteDatabaseFile(local(path), o.compress, 6, "ZLIB", !password.empty(), "Blowfish",
                                         password, false);
    // The file name and the password are set before Open, because an encrypted file cannot be
    // opened without its password.
    db.SetFileName(local(path));
    if (!password.empty())
        db.SetDatabasePassword(password);
    db.Open();
}

// Uses a session name different from the notebook's and the same password and compression options.
// The table starts without rows; the index on the node number serves to find the attachments of
// one node.
void makeAttachmentStore(const QString& path, const NotebookOptions& o) {
    tome::TTomeDatabase db;
    db.SetDatabaseName("scrivora_notebook_store");
    createFile(db, path, o);
    db.CreateTable(s::kAttachmentTable,
                   {{s::kAttachmentId, dataset::ftAutoInc, 0, 0},
                    {s::kAttachmentNode, dataset::ftInteger, 0, 0},
                    {s::kAttachmentNodeName, dataset::ftString, s::kNodeNameBytes, 0},
                    {s::kAttachmentFileName, dataset::ftString, s::kAttachmentFileNameBytes, 0},
                    {s::kAttachmentColumn, dataset::ftString, 32, 0},
                    {s::kAttachmentBody, dataset::ftBlob, 0, 0},
                    {s::kAttachmentCreated, dataset::ftDateTime, 0, 0}});
    db.CreateIndex(s::kAttachmentTable, "idx_pr_id", s::kAttachmentNode, 0);
}

// The notebook database with its tables and rows, at `path`.
void buildNotebook(const QString& path, const NotebookOptions& options) {
    {
        // The tables are declared after `db`, so they are destroyed before it. Everything is gone
        // when this function returns, and MakeNotebook can then rename the file.
        tome::TTomeDatabase db;
        db.SetDatabaseName("scrivora_notebook_maker");
        createFile(db, path, options);
        db.CreateTable(s::kTreeTable, treeFields());
        // The AutoInc field pr_id brings its primary index "pr_id" with it.
        db.CreateIndex(s::kTreeTable, "idx_order", "node_level;pr_name", 0);
        db.CreateIndex(s::kTreeTable, "pk_id_pid", "pr_parent;pr_id", 0);
        // The rows stand by parent and then by number, so the children of one node lie together.
        db.CreateIndex(s::kTreeTable, s::kTreeOrderIndex, "pr_parent;pr_id", 0);

        db.CreateTable(s::kFieldListTable, {{s::kFieldName, dataset::ftString, 32, 0},
                                            {s::kFieldOrder, dataset::ftSmallint, 0, 0},
                                            {s::kFieldShown, dataset::ftBoolean, 0, 0},
                                            {s::kFieldLabel, dataset::ftString, 40, 0}});
        db.CreateIndex(s::kFieldListTable, s::kFieldListIndex, s::kFieldOrder, 0);

        db.CreateTable(s::kIniTable, {{s::kIniKey, dataset::ftInteger, 0, 0},
                                      {s::kIniGroup, dataset::ftString, 20, 0},
                                      {s::kIniDescription, dataset::ftString, 100, 0},
                                      {s::kIniValue, dataset::ftString, 1024, 0},
                                      {s::kIniMemo, dataset::ftString, 100, 0}});
        // The key here is a plain integer filled by fillIni, so unlike the AutoInc field of the
        // tree it needs its primary index made by hand.
        db.CreateIndex(s::kIniTable, s::kIniKey, s::kIniKey, tome::tiPrimary | tome::tiUnique);

        tome::TTomeTable ini, fields, tree;
        openTable(ini, db.DatabaseName(), s::kIniTable);
        fillIni(ini, options);
        openTable(fields, db.DatabaseName(), s::kFieldListTable);
        fillFieldList(fields);
        if (options.sample) {
            openTable(tree, db.DatabaseName(), s::kTreeTable);
            AddSampleTree(tree);
        }
    }
}

}  // namespace

// Checks both names before any work, builds both files, then puts the store in place before the
// notebook. The notebook therefore never gets its name while a requested store is still missing.
void MakeNotebook(const QString& path, const NotebookOptions& options) {
    const QString store = notebook::AttachmentStorePath(path);
    refuseExisting(path);
    if (options.attachmentStore)
        refuseExisting(store);
    // Both files are built under temporary names and get their names only when whole, so
    // that a failure (a full disk) leaves nothing that blocks the next attempt.
    const QString suffix = QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    // The temporary files lie in the folder of the final ones, as a rename cannot cross file
    // systems. For n.mdb and process 42 they are n.mdb.new-42 and n.xdb.new-42.
    const QString tempNotebook = path + suffix, tempStore = store + suffix;
    try {
        buildNotebook(tempNotebook, options);
        if (options.attachmentStore) {
            makeAttachmentStore(tempStore, options);
            putInPlace(tempStore, store);
        }
        try {
            putInPlace(tempNotebook, path);
        } catch (...) {
            // The store has its final name by now, and the no-replace rename has shown that the
            // name was free, so the file removed here is the one just made.
            if (options.attachmentStore)
                QFile::remove(store);
            throw;
        }
    } catch (...) {
        // Removing a file that was never created or is already renamed just returns false, so one
        // handler serves a failure at any step.
        QFile::remove(tempNotebook);
        QFile::remove(tempStore);
        throw;
    }
}

void WritePlaceholder(const QString& path) {
    // A quiet picture without any text: empty documents show it, and it never counts
    // as content for the column markers.
    QImage image(360, 120, QImage::Format_RGB32);
    image.fill(QColor(246, 248, 252));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(66, 133, 244), QColor(52, 168, 83), QColor(251, 188, 5)};
    for (int i = 0; i < 3; ++i) {
        // The left edges are 40, 140 and 240. The last shape ends at 320, which leaves 40 on both
        // sides of the 360 wide picture; 30 remain above and below.
        painter.setBrush(colours[i]);
        painter.drawRoundedRect(40 + i * 100, 30, 80, 60, 12, 12);
    }
    // Ends the painting before the image is encoded below.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    RVParagraph p;
    RVItem item;
    item.kind = RVItem::Kind::Picture;
    item.picture.data = png;
    item.picture.format = "png";
    item.picture.width = image.width();
    item.picture.height = image.height();
    p.items.push_back(item);
    RVDocModel doc;
    doc.addParagraph(p);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(RVStream::write(TRVStyle(), doc)) < 0)
        dataset::DatabaseErrorFmt("Cannot create file %s", local(path));
}

// Can be run again on the same folder: the three files are tested one by one, so a single missing
// file is replaced without touching the others.
bool MakeProgramFolder(const QString& dirPath) {
    QDir dir(dirPath);
    // mkpath of "." makes the folder itself with its parents and also succeeds when it exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    const QString placeholder = dir.filePath(QString::fromLatin1(s::kPlaceholderFile));
    if (!QFileInfo::exists(placeholder))
        WritePlaceholder(placeholder);
    const QString notebook = dir.filePath(QString::fromLatin1(kDefaultNotebook));
    if (!QFileInfo::exists(notebook)) {
        NotebookOptions options;
        options.sample = true;
        MakeNotebook(notebook, options);
    }
    // Comes last, so the file names a notebook that is already there. Its content is the bare name
    // notebook.mdb and a line end, without a folder.
    const QString ini = dir.filePath(QString::fromUtf8(s::kDefaultDatabaseFile));
    if (QFileInfo::exists(ini))
        return true;
    // QSaveFile writes to a temporary file and renames it in commit. A failed write thus leaves no
    // partial file, which the test above would take for a finished one on the next run.
    QSaveFile f(ini);
    return f.open(QIODevice::WriteOnly) &&
           f.write(QByteArray::fromStdString(bytes936(QString::fromLatin1(kDefaultNotebook))) + "\r\n") >=
               0 &&
           f.commit();
}

}  // namespace notebook_maker
