/*
 * Checks the export and import through the menu commands on a sample notebook, and the listing
 * parser and the loop's file lock directly. The fixture's helpers read nodes and raw document
 * fields from the table, so a test can take a snapshot, change something, import and compare.
 * Answers to prompts are queued before a command is triggered, because the command runs to its end
 * inside the trigger call. What was asked is examined afterwards, by position.
 */
#include "exchange/BulkExchange.h"

#include "app/MainWindowTestFixture.h"

#include <QDir>
#include <QEvent>
#include <QProgressBar>
#include <QTest>

#include "datamodule/StoredDocument.h"
#include "engine/TomeDatabase.h"
#include "exchange/LoopPacer.h"
#include "exchange/TreeListing.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/ProgramFolder.h"

namespace {

// Parent, level and flag are kept as the text of their fields. The defaulted comparison lets whole
// vectors of nodes be compared, field by field.
struct Node {
    int id = 0;
    std::string parent, level, title, flag;
    bool operator==(const Node&) const = default;
};

// Counts the paints of a widget that has a size.
struct PaintCounter : QObject {
    int paints = 0;
    // Returns false so the event still reaches the widget and it really paints. The cast requires
    // that the filter be installed on widgets only.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !static_cast<QWidget*>(o)->size().isEmpty())
            ++paints;
        return false;
    }
};

// Helpers that move the table's cursor differ in what they leave behind: nodes() returns to the
// old record, while documents(), storeBlob() and blob() stay on the one they located.
class BulkExchangeTest : public MainWindowTest {
  protected:
    std::string text(const char* field) {
        const dataset::TField* f = tree().FieldByName(field);
        return f->IsNull() ? std::string() : f->AsString();
    }
    QString exportFolder() { return folder_ + "export/"; }
    std::vector<Node> nodes() {
        std::vector<Node> out;
        tree().DisableControls();
        const dataset::TBookmark mark = tree().GetBookmark();
        for (tree().First(); !tree().Eof(); tree().Next())
            out.push_back({tree().FieldByName("pr_id")->AsInteger(), text("pr_parent"), text("node_level"),
                           text("pr_name"), text("flag")});
        if (!mark.empty())
            tree().GotoBookmark(mark);
        tree().EnableControls();
        // Sorted by id, so that two snapshots compare equal whatever order the table delivers its
        // records in.
        std::sort(out.begin(), out.end(), [](const Node& a, const Node& b) { return a.id < b.id; });
        return out;
    }
    // Every shown column's stored document that has text, by node and column.
    std::map<std::pair<int, QString>, QByteArray> documents() {
        std::map<std::pair<int, QString>, QByteArray> out;
        for (const Node& n : nodes()) {
            for (int i = 0; i < window_->rg1->count(); ++i) {
                const QString column = TColumnGroup::ColumnNameOf(window_->rg1->itemText(i));
                if (!storedText(n.id, column.toLatin1().constData()).isEmpty()) {
                    // nodes() has put the cursor back, so each node must be located again before
                    // its raw field is read. The value is the stored blob, not the text tested
                    // above.
                    tree().Locate("pr_id", n.id, 0);
                    out[{n.id, column}] =
                        QByteArray::fromStdString(tree().FieldByName(column.toStdString())->AsString());
                }
            }
        }
        return out;
    }
    // Expects exactly the question and the closing message. The prompts are cleared at the end, so
    // a following import finds its own question at index 0.
    void exportAll(int expected) {
        prompts.answerYes().acknowledge();
        window_->menus().action("menu_export_all")->trigger();
        EXPECT_EQ(prompts.asked().front().text,
                  QStringLiteral("确定要将数据文件导出到'") + exportFolder() + "'吗?");
        EXPECT_EQ(prompts.asked().front().defaultValue, "Yes");
        EXPECT_EQ(prompts.last().text, TBulkExchange::ExportedMessage(expected));
        prompts.clear();
    }
    void writeListing(const QByteArray& bytes) {
        QDir().mkpath(exportFolder());
        QFile f(exportFolder() + "list.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Writes the field directly, past the editor, so a test can store bytes the editor itself
    // would not produce.
    void storeBlob(int prId, const QString& column, const QByteArray& blob) {
        ASSERT_TRUE(tree().Locate("pr_id", prId, 0));
        tree().Edit();
        tree().FieldByName(column.toStdString())->SetAsString(blob.toStdString());
        tree().Post();
    }
    QByteArray blob(int prId, const QString& column) {
        // A non-fatal check, because gtest's ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(tree().Locate("pr_id", prId, 0));
        return QByteArray::fromStdString(tree().FieldByName(column.toStdString())->AsString());
    }
    QString askImport() {
        return QStringLiteral("导入前必须先将本文档所有记录删除，确定要从'") + exportFolder() +
               "'下导入所有文件吗?";
    }
};

TEST(TreeListing, LinesSplitAsTheListingIsWritten) {
    struct Case {
        QString line, id, parent, level, title;
    } cases[] = {{"7_0_1_a_b_c", "7", "0", "1", "a_b_c"},
                 {"7_Notes", "7", "", "", "Notes"},
                 {"15_3_2_Join syntax", "15", "3", "2", "Join syntax"},
                 {"7_3_", "7", "3", "", ""},
                 {QStringLiteral("8_0_1_中文_标题"), "8", "0", "1", QStringLiteral("中文_标题")}};
    for (const Case& c : cases) {
        const auto line = TTreeListing::split(c.line);
        ASSERT_TRUE(line) << c.line.toStdString();
        EXPECT_EQ(line->prId, c.id);
        EXPECT_EQ(line->parent, c.parent);
        EXPECT_EQ(line->level, c.level);
        EXPECT_EQ(line->title, c.title) << c.line.toStdString();
    }
    EXPECT_FALSE(TTreeListing::split("no separator"));
    // An empty level is written as 1, and underscores in the title are not escaped, which works
    // because splitting stops before the title.
    EXPECT_EQ(TTreeListing::lineOf(15, 3, "", "Join_syntax"), QByteArray("15_3_1_Join_syntax\r\n"));
}

TEST(TreeListing, AListingThatWouldStopPartWayIsRefusedWhole) {
    std::vector<TListingLine> lines;
    int bad = 0;
    // Lines without a separator, the blank one included, are passed over and are no reason to
    // refuse: four lines give two nodes.
    EXPECT_TRUE(TTreeListing::read("1_0_1_a\r\nskipped line\r\n\r\n2_1_2_b\r\n", lines));
    EXPECT_EQ(lines.size(), 2u);
    // Each case pairs a listing with the number of its first bad line, counted from 1: an id that
    // is no number, a repeated id, a parent that is no number, a level too large, an empty id, and
    // an id beyond the int range after two good lines.
    const std::pair<QByteArray, int> refused[] = {{"1_0_1_a\r\nx_0_1_b\r\n", 2},
                                                  {"1_0_1_a\r\n1_0_1_again\r\n", 2},
                                                  {"1_zero_1_a\r\n", 1},
                                                  {"1_0_99999_a\r\n", 1},
                                                  {"_0_1_a\r\n", 1},
                                                  {"3_0_1_a\r\n4_0_1_b\r\n99999999999_0_1_c\r\n", 3}};
    for (const auto& [bytes, line] : refused) {
        EXPECT_FALSE(TTreeListing::read(bytes, lines, &bad)) << bytes.toStdString();
        EXPECT_EQ(bad, line);
        // The vector is shared by the cases and held two lines before the first; a refusal must
        // empty it, so no caller can import the good part.
        EXPECT_TRUE(lines.empty());
    }
}

TEST_F(BulkExchangeTest, ExportThenImportReproducesEveryNodeAndDocument) {
    TfrmMain& w = openSample();
    const std::vector<Node> before = nodes();
    const auto docs = documents();
    ASSERT_GT(docs.size(), 5u);
    // The progress bar is drawn while the loop runs, which never returns to the event loop.
    w.show();
    // A window that is not yet exposed gets no paint events, and the count below would say
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    PaintCounter counter;
    w.pb1->installEventFilter(&counter);
    exportAll(static_cast<int>(docs.size()));
    // At least two: the repaint at the start and the one when the last record fills the bar.
    EXPECT_GE(counter.paints, 2);
    EXPECT_FALSE(w.pb1->isVisibleTo(&w));
    EXPECT_EQ(w.pb1->value(), 0);
    // One line per node, in code page 936 with CR LF; one file per document with text.
    const QByteArray listing = fileBytes(exportFolder() + "list.txt");
    EXPECT_EQ(listing.count("\r\n"), static_cast<qsizetype>(before.size()));
    EXPECT_TRUE(
        listing.contains(QByteArray::fromStdString(ui::Text936::encode(QStringLiteral("_分页查询\r\n")))));
    for (const auto& [key, blob] : docs) {
        const QByteArray file = fileBytes(TBulkExchange::DocumentFile(exportFolder(), key.first, key.second));
        // The file holds the document without the trailer that the stored field carries; file plus
        // trailer must give the field byte for byte.
        EXPECT_EQ(file + notebook::StoredDocument::trailer(), blob) << key.first << key.second.toStdString();
    }

    // The notebook changes; the import brings back what was exported.
    selectNode(nodeId(QStringLiteral("分页查询")));
    selectColumn("oracle");
    type("changed after the export ");
    // Leaves a new node in the middle of its title edit, so the import has to end that edit before
    // it deletes the records.
    notebook().tree.InsertSibling();  // its title still being typed
    prompts.answerYes().acknowledge();
    w.menus().action("menu_import_all")->trigger();
    EXPECT_EQ(prompts.asked().front().text, askImport());
    EXPECT_EQ(prompts.asked().front().defaultValue, "No");
    EXPECT_EQ(prompts.last().text, TBulkExchange::ImportedMessage(static_cast<int>(docs.size())));
    std::vector<Node> after = nodes();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        // The listing carries no flag, and the import sets it to "True" for each node. The old
        // flag is therefore copied back before the nodes are compared as a whole.
        EXPECT_EQ(after[i].flag, "True");
        after[i].flag = before[i].flag;
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(documents(), docs);
    // The table alone is not enough: the editor must have been reloaded as well, or it would still
    // show the text typed before the import.
    EXPECT_FALSE(w.RichViewEdit1->plainText().contains("changed after the export"));
}

// What the editor writes after loading the bytes.
QByteArray editorSave(const QByteArray& bytes) {
    TRichViewEdit editor;
    editor.loadFromBytes(bytes);
    return editor.saveToBytes();
}

// Two runs of one style, which the editor joins into one.
QByteArray runsTheEditorJoins(const QString& a, const QString& b) {
    // The stream is written straight from the model, so both runs reach the file separately; going
    // through the editor would already have joined them.
    RVDocModel doc;
    RVParagraph p;
    p.items = {RVItem::makeText(a), RVItem::makeText(b)};
    doc.addParagraph(p);
    return RVStream::write(TRVStyle(), doc);
}

TEST_F(BulkExchangeTest, DocumentsGoOutAndComeInAsTheEditorWritesThem) {
    openSample();
    // A placeholder with text: every column without text shows it, and is exported.
    const QByteArray placeholder = runsTheEditorJoins("place", "holder");
    {
        QFile f(ui::ProgramFolder::path() + QString::fromUtf8(notebook::schema::kPlaceholderFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(placeholder);
    }
    const int node = nodeId(QStringLiteral("分页查询"));
    const QString joined = TColumnGroup::ColumnNameOf(window_->rg1->itemText(0));
    const QString empty = TColumnGroup::ColumnNameOf(window_->rg1->itemText(1));
    const QByteArray changed = runsTheEditorJoins("one ", "run");
    // One column gets a document the editor rewrites, the other an empty field, which makes it
    // show the placeholder.
    storeBlob(node, joined, notebook::StoredDocument::encode(changed));
    storeBlob(node, empty, QByteArray());
    // With the placeholder present no column counts as empty, so the number of files is nodes
    // times columns: 10 nodes and 3 columns would give 30.
    const int all = static_cast<int>(nodes().size()) * window_->rg1->count();
    exportAll(all);
    // The exported bytes are what the editor saves after loading, not a copy of the stored field.
    EXPECT_EQ(fileBytes(TBulkExchange::DocumentFile(exportFolder(), node, joined)), editorSave(changed));
    EXPECT_EQ(fileBytes(TBulkExchange::DocumentFile(exportFolder(), node, empty)), editorSave(placeholder));

    // A file the editor would change is stored as it writes it, what trails it dropped; a
    // file that cannot be read stores nothing.
    {
        QFile f(TBulkExchange::DocumentFile(exportFolder(), node, joined));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(changed + "trailing bytes");
    }
    const int other = nodeId(QStringLiteral("树和节点"));
    const QString unreadable = TBulkExchange::DocumentFile(exportFolder(), other, joined);
    ASSERT_TRUE(QFile::remove(unreadable));
    // A folder in place of the file exists but can't be opened for reading, which makes the open
    // fail without depending on access rights.
    ASSERT_TRUE(QDir().mkdir(unreadable));
    const QByteArray otherBefore = blob(other, joined);
    // Nor does one the editor does not accept: it would store an empty document.
    const QString damaged = TBulkExchange::DocumentFile(exportFolder(), other, empty);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a document");
    }
    const QByteArray damagedBefore = blob(other, empty);
    prompts.answerYes().acknowledge();
    window_->menus().action("menu_import_all")->trigger();
    // Two files fall out of the count: the unreadable one and the damaged one.
    EXPECT_EQ(prompts.last().text, TBulkExchange::ImportedMessage(all - 2));
    EXPECT_EQ(blob(node, joined), notebook::StoredDocument::encode(editorSave(changed)));
    // The exported placeholder comes back as a real document: the field that was empty now holds
    // it.
    EXPECT_EQ(blob(node, empty), notebook::StoredDocument::encode(editorSave(placeholder)));
    // Both failed columns keep their old blobs, and the memo names each file; for the damaged one
    // the editor's reason follows the path.
    EXPECT_EQ(blob(other, joined), otherBefore);
    EXPECT_EQ(blob(other, empty), damagedBefore);
    EXPECT_TRUE(memo().contains(unreadable));
    EXPECT_TRUE(memo().contains(damaged + ": Not a Scrivora document")) << memo().toStdString();
}

TEST_F(BulkExchangeTest, ARecordThatRefusesItsDocumentsWarnsForEachOfThem) {
    openSample();
    const int files = static_cast<int>(documents().size());
    exportAll(files);
    // Without a listing the import leaves the tree alone and goes on to the documents, which is
    // the part under test here.
    QFile::remove(exportFolder() + "list.txt");
    // Closed around the change, so that the table is opened anew as read-only.
    tree().Close();
    tree().SetReadOnly(true);
    tree().Open();
    // The queue in order: yes to the question, the missing listing, one warning per file, the
    // closing message. That makes files + 3 prompts, so the warnings start at index 2.
    prompts.answerYes().acknowledge();
    for (int i = 0; i < files; ++i)
        prompts.acknowledge();
    prompts.acknowledge();
    window_->menus().action("menu_import_all")->trigger();
    EXPECT_TRUE(prompts.allAnswered());
    const std::vector<ui::AskedPrompt>& asked = prompts.asked();
    ASSERT_EQ(asked.size(), size_t(files) + 3);
    for (int i = 0; i < files; ++i)
        EXPECT_EQ(asked[2 + i].text, window_->settings().ReadSetting(5));
    // The import runs to its end despite the refusals, and counts none of the documents.
    EXPECT_EQ(prompts.last().text, TBulkExchange::ImportedMessage(0));
}

// Reports whether the notebook file's lock was held when a warning came up.
class LockProbe : public ui::ScriptedPrompts {
  public:
    explicit LockProbe(std::function<bool()> held) : held_(std::move(held)) {}
    void showWarning(const QString&) override { heldAtWarning = held_(); }
    // Starts as true, so a warning that never reaches the probe fails the test instead of passing
    // it.
    bool heldAtWarning = true;

  private:
    std::function<bool()> held_;
};

TEST_F(BulkExchangeTest, TheLoopHoldsTheFileBetweenPausesAndNeverOverAPrompt) {
    openSample();
    // Another handle on the notebook file, as another program has it.
    tome::TTomeFileIO other;
    other.OpenFile(tree().Database()->FileIO().FileName(), tome::mtDisk, false, false);
    // Keeps the retries low, since the probe runs into a held lock on purpose and should give up
    // quickly.
    other.SetLockRetry(1, 1);
    // Tests the lock by trying to take it: an exception means the other handle has it. A lock that
    // was obtained is released at once, or the probe itself would block the pacer.
    auto held = [&other] {
        try {
            other.LockFile();
        } catch (const std::exception&) {
            return true;
        }
        other.UnlockFile();
        return false;
    };
    LockProbe probe(held);
    // Set before the pacer is made, so that the warning raised during the pacer's life ends up in
    // this probe.
    ui::ScopedPrompts scoped(probe);
    EXPECT_FALSE(held());
    {
        TLoopPacer pacer(tree(), window_->pb1);
        EXPECT_TRUE(held());
        // Goes through the shared instance as program code does. The lock must be free while the
        // warning is up and held again once it returns.
        ui::Prompts::instance().showWarning("a failed store");
        EXPECT_FALSE(probe.heldAtWarning);
        EXPECT_TRUE(held());
        pacer.pause();
        // A pause gives the file up only for its own duration; afterwards the loop holds it again.
        EXPECT_TRUE(held());
    }
    EXPECT_FALSE(held());
    // With the pacer gone, the prompts in force must be the very object that was there before it.
    EXPECT_EQ(&ui::Prompts::instance(), &probe);
}

TEST_F(BulkExchangeTest, ADamagedListingDeletesNothing) {
    openSample();
    const std::vector<Node> before = nodes();
    // The first line is good and the second has "x" as its level. Deleting before checking would
    // lose the sample's nodes, so the comparison below proves the order.
    writeListing("1_0_1_first\r\n2_1_x_second\r\n");
    prompts.answerYes().acknowledge();
    window_->menus().action("menu_import_all")->trigger();
    EXPECT_EQ(prompts.last().text, window_->settings().ReadSetting(5));
    EXPECT_EQ(nodes(), before);
    // Declining the question changes nothing either.
    prompts.answerNo();
    window_->menus().action("menu_import_all")->trigger();
    EXPECT_EQ(nodes(), before);
}

TEST_F(BulkExchangeTest, AListingOfOneSeparatorMakesANodeWithoutParentOrLevel) {
    openSample();
    // "7_Notes" has one separator; in the second line the title keeps its own underscores. No
    // document files lie in the folder, hence the count of 0.
    writeListing("7_Notes\r\n9_7_2_a_b_c\r\n");
    prompts.answerYes().acknowledge();
    window_->menus().action("menu_import_all")->trigger();
    EXPECT_EQ(prompts.last().text, TBulkExchange::ImportedMessage(0));
    const std::vector<Node> after = nodes();
    // The sample's nodes are all replaced by the two of the listing, not merged with them.
    ASSERT_EQ(after.size(), 2u);
    // The engine keeps no null in number fields: the empty parent and level read as 0.
    EXPECT_EQ(after[0], (Node{7, "0", "0", "Notes", "True"}));
    EXPECT_EQ(after[1], (Node{9, "7", "2", "a_b_c", "True"}));
}

TEST_F(BulkExchangeTest, AMissingListingLeavesTheTreeAndStoresTheDocuments) {
    openSample();
    const int node = nodeId(QStringLiteral("分页查询"));
    const QString before = storedText(node, "oracle");
    exportAll(static_cast<int>(documents().size()));
    QFile::remove(exportFolder() + "list.txt");
    selectNode(node);
    selectColumn("oracle");
    type("edit to be replaced ");
    // Saves the edit into the table, so that the import has to overwrite a stored document and not
    // just discard unsaved typing.
    notebook().documents.SaveCurrentDocument();
    const std::vector<Node> tree = nodes();
    // Three prompts: the question, the warning about the missing listing at index 1, and the
    // closing message.
    prompts.answerYes().acknowledge().acknowledge();
    window_->menus().action("menu_import_all")->trigger();
    EXPECT_EQ(prompts.asked()[1].text,
              exportFolder() + "list.txt" + QString::fromUtf8(TBulkExchange::kListMissing));
    EXPECT_EQ(nodes(), tree);
    // The exported file has replaced the saved edit, although the nodes were not rebuilt.
    EXPECT_EQ(storedText(node, "oracle"), before);
}

TEST_F(BulkExchangeTest, AnEmptyNotebookExportsAnEmptyListing) {
    notebook_maker::NotebookOptions empty;
    empty.exportFolder = exportFolder();
    makeNotebook("empty.mdb", empty);
    writeDefaultIni("empty.mdb");
    start();
    window_->ChooseDatabase(true);
    exportAll(0);
    // Existence is checked separately, because QFileInfo also reports size 0 for a file that isn't
    // there.
    EXPECT_TRUE(QFileInfo::exists(exportFolder() + "list.txt"));
    EXPECT_EQ(QFileInfo(exportFolder() + "list.txt").size(), 0);
}

}  // namespace
