/*
 * Makes notebooks in a temporary folder and reads them back through the engine, as a program using
 * them would. The tests cover the tables and their rows, the name of the attachment store, the
 * sample documents, encryption, the placeholder and the clean-up after a failed write. The fixture
 * supplies the folder and a helper that opens a table by file path. Two settings outlive a test
 * body unless they are put back: the password prompt and the file size limit of the process.
 */
#include "tools/scrivora-notebook/NotebookMaker.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

#include "datamodule/AttachmentStore.h"
#include "datamodule/NotebookSchema.h"
#include "datamodule/StoredDocument.h"
#include "engine/TomePasswordPrompt.h"
#include "engine/TomeTable.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/richedit/RVStream.h"
#include "platform/ui/TestApplication.h"
#include "platform/ui/Text936.h"

using namespace notebook_maker;
namespace s = notebook::schema;

namespace {

// GoogleTest makes a new fixture for each test, so the tests start with an empty folder and can
// reuse file names.
class NotebookMakerTest : public ::testing::Test {
  protected:
    void SetUp() override { ui::ensureTestApplication(); }
    // The prompt is global, and the password test installs a lambda that refers to one of its
    // local variables. Clearing it keeps later tests from calling into a finished one.
    void TearDown() override { tome::SetPasswordPrompt({}); }

    QString path(const char* name) const { return dir_.filePath(name); }
    // Passes the file's path as the database name, so no separate database object is needed. The
    // caller owns the open table; an empty `index` selects no index by name.
    static std::unique_ptr<tome::TTomeTable> open(const QString& file, const char* table,
                                                  const char* index = "") {
        auto t = std::make_unique<tome::TTomeTable>();
        t->SetDatabaseName(QFile::encodeName(file).toStdString());
        t->SetTableName(table);
        t->SetIndexName(index);
        t->Open();
        return t;
    }

    QTemporaryDir dir_;
};

}  // namespace

TEST_F(NotebookMakerTest, SchemaColumnsAndSettings) {
    MakeNotebook(path("n.mdb"), {});
    EXPECT_TRUE(QFileInfo::exists(path("n.xdb")));

    auto tree = open(path("n.mdb"), s::kTreeTable, s::kTreeOrderIndex);
    EXPECT_TRUE(tree->IsEmpty());
    for (const char* f :
         {"pr_id", "pr_parent", "pr_name", "isget", "node_level", "flag", "javascript", "sqlserver", "oracle",
          "access2000", "delphi", "java2", "csharp", "other", "hint", "HTML", "OGNL"})
        EXPECT_NE(tree->FindField(f), nullptr) << f;
    EXPECT_EQ(tree->FieldByName("pr_name")->Size(), 100);
    tree->Close();

    // Every column names a blob field of the tree, followed by two characters.
    auto fields = open(path("n.mdb"), s::kFieldListTable, s::kFieldListIndex);
    tree->Open();
    int count = 0, lastOrder = 0;
    // Reads through the order index, so the order numbers must rise from row to row. Starting from
    // 0 also requires the first to be positive, and two equal numbers would fail.
    for (fields->First(); !fields->Eof(); fields->Next(), ++count) {
        const std::string name = fields->FieldByName("fieldname")->AsString();
        // Cuts the two-character suffix: the 12 characters stored for javascript give back the 10
        // of the field name.
        const std::string column = name.substr(0, name.size() - 2);
        ASSERT_NE(tree->FindField(column), nullptr) << name;
        EXPECT_TRUE(tree->FindField(column)->IsBlob());
        EXPECT_TRUE(fields->FieldByName("bshow")->AsBoolean());
        EXPECT_GT(fields->FieldByName("orderid")->AsInteger(), lastOrder);
        lastOrder = fields->FieldByName("orderid")->AsInteger();
        EXPECT_FALSE(fields->FieldByName("fieldname2")->AsString().empty());
    }
    // Must be changed together with kColumns when a column is added or removed.
    EXPECT_EQ(count, 10);

    auto ini = open(path("n.mdb"), s::kIniTable);
    for (int key : {3, 4, 5, 6, 7, 8, 10, 11, 18, 19, 46, 47, 48, 49, 50})
        EXPECT_TRUE(ini->Locate("autoid", key, 0)) << key;
    ASSERT_TRUE(ini->Locate("autoid", 3, 0));
    EXPECT_EQ(ui::Text936::decode(ini->FieldByName("fvalue")->AsString()), QStringLiteral("Scrivora 笔记本"));
    // Icon rows: a row listing doc among its extensions.
    bool docRow = false;
    // The search covers all rows because the test does not fix the key of the icon row.
    for (ini->First(); !ini->Eof(); ini->Next())
        docRow |= ini->FieldByName("fdesc")->AsString().find("doc") != std::string::npos;
    EXPECT_TRUE(docRow);

    auto store = open(path("n.xdb"), s::kAttachmentTable);
    EXPECT_NE(store->FindField("file_body"), nullptr);
}

TEST_F(NotebookMakerTest, TheStoreIsMadeWhereTheProgramLooksForIt) {
    struct Case {
        const char* notebook;
        const char* store;
    };
    // Covers a plain name, a name without an extension, whose store is called just .xdb, and a
    // doubled extension, where both parts are dropped. The three stores have different names, so
    // the cases can share one folder.
    for (const Case& c : {Case{"work.mdb", "work.xdb"}, Case{"notes", ".xdb"}, Case{"a.mdb.mdb", "a.xdb"}}) {
        SCOPED_TRACE(c.notebook);
        MakeNotebook(path(c.notebook), {});
        EXPECT_TRUE(QFileInfo::exists(path(c.store)));
        // Compares the expected name with the function the maker uses, so the file on disk and the
        // computed path are both checked.
        EXPECT_EQ(notebook::AttachmentStorePath(path(c.notebook)), path(c.store));
    }
}

TEST_F(NotebookMakerTest, SampleDocumentsAreStoredWithTheTrailer) {
    NotebookOptions o;
    o.sample = true;
    o.attachmentStore = false;
    MakeNotebook(path("s.mdb"), o);
    EXPECT_FALSE(QFileInfo::exists(path("s.xdb")));

    auto tree = open(path("s.mdb"), s::kTreeTable, s::kTreeOrderIndex);
    // Lower bounds, here and for the documents, leave room to edit the sample. It now has seven
    // nodes, and ten documents in the columns read here.
    EXPECT_GE(tree->RecordCount(), 5);
    int documents = 0;
    for (tree->First(); !tree->Eof(); tree->Next()) {
        for (const char* column : {"javascript", "sqlserver", "oracle", "other", "HTML"}) {
            // The string carries its length, so zero bytes inside the document survive the
            // conversion.
            const QByteArray blob = QByteArray::fromStdString(tree->FieldByName(column)->AsString());
            if (blob.isEmpty())
                continue;
            ++documents;
            EXPECT_TRUE(blob.endsWith(notebook::StoredDocument::trailer()));
            TRVStyle sheet;
            RVDocModel doc;
            // The blob is read with its trailer still attached, so the reader must cope with the
            // extra bytes.
            ASSERT_TRUE(RVStream::read(blob, sheet, doc));
            EXPECT_FALSE(doc.plainText().isEmpty());
        }
    }
    EXPECT_GE(documents, 6);
}

TEST_F(NotebookMakerTest, PasswordEncryptsTheNotebookAndExistingFilesAreRefused) {
    NotebookOptions o;
    o.password = QStringLiteral("秘密pw");
    MakeNotebook(path("e.mdb"), o);
    // The options differ, but the name is taken, and that alone must stop the call.
    EXPECT_THROW(MakeNotebook(path("e.mdb"), {}), dataset::EDatabaseError);

    std::string asked;
    // The answer must be in code page 936, as the maker encodes the password that way; other bytes
    // for the same characters would not match.
    tome::SetPasswordPrompt([&](const std::string& file, std::string& password) {
        asked = file;
        password = ui::Text936::encode(QStringLiteral("秘密pw"));
        return true;
    });
    auto tree = open(path("e.mdb"), s::kTreeTable);
    // The prompt is given the bare file name without its folder.
    EXPECT_EQ(asked, "e.mdb");
    // Closed first, so that the next open has to ask again and meets the wrong password.
    tree->Close();
    tome::SetPasswordPrompt([](const std::string&, std::string& password) {
        password = "wrong";
        return true;
    });
    EXPECT_THROW(open(path("e.mdb"), s::kTreeTable), dataset::EDatabaseError);
}

TEST_F(NotebookMakerTest, PlaceholderIsAPictureWithoutText) {
    WritePlaceholder(path("data.lic"));
    QFile f(path("data.lic"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TRVStyle sheet;
    RVDocModel doc;
    ASSERT_TRUE(RVStream::read(f.readAll(), sheet, doc));
    EXPECT_TRUE(doc.plainText().isEmpty());
    // One block holding a picture: the document is not merely empty, which would also pass the
    // text check.
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(doc.blocks[0].para.items.at(0).kind, RVItem::Kind::Picture);
}

// A notebook that cannot be written whole (here a file size limit, for users a full disk)
// leaves no file behind, so that the next attempt succeeds; a file in the way of either
// name stops it before anything is written.
TEST_F(NotebookMakerTest, AFailedNotebookLeavesNothingBehind) {
    // The full size is measured in a folder of its own, so that dir_ stays empty for the checks
    // below.
    QTemporaryDir sizes;
    MakeNotebook(sizes.filePath("n.mdb"), {});
    const qint64 whole = QFileInfo(sizes.filePath("n.mdb")).size();
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, whose text is the "File too large" expected below.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The limits make the write fail near the start, halfway and one byte before the end.
    for (const qint64 limit : {qint64(1000), whole / 2, whole - 1}) {
        rlimit small = saved;
        // Lowers the soft limit and keeps the hard one, so the process may raise it again.
        small.rlim_cur = static_cast<rlim_t>(limit);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string error;
        try {
            MakeNotebook(path("n.mdb"), {});
        } catch (const dataset::EDatabaseError& e) {
            error = e.what();
        }
        // Restored before the results are checked, so a failed check cannot leave the limit in
        // force for later tests.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_NE(error.find("File too large"), std::string::npos) << limit << ": " << error;
        // Lists every file in the folder, so a leftover temporary file would fail the test as
        // well.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << limit;
    }
    MakeNotebook(path("n.mdb"), {});
    EXPECT_TRUE(QFileInfo::exists(path("n.mdb")));
    EXPECT_TRUE(QFileInfo::exists(path("n.xdb")));

    QFile inTheWay(path("s.xdb"));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    // The store's name is taken here while the notebook's is free. Nothing may be written, and the
    // empty file in the way must keep its size of 0.
    EXPECT_THROW(MakeNotebook(path("s.mdb"), {}), dataset::EDatabaseError);
    EXPECT_FALSE(QFileInfo::exists(path("s.mdb")));
    EXPECT_EQ(QFileInfo(path("s.xdb")).size(), 0);
}
