/*
 * Runs the notebook commands of the tool through the program's own main window and data module,
 * without a user at the dialogs. Run checks the arguments against a table, installs prompts that
 * answer by themselves, opens the notebook and passes it to the function for the command. Problems
 * found on the way are thrown, and Run turns them into a message and status 1; wrong arguments
 * give 2. Commands that work on one document must first select its node and column, and those on
 * attachments must first make sure there is a store.
 */
#include "tools/scrivora-notebook/NotebookCommands.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "app/AppPrompts.h"
#include "app/TfrmMain.h"
#include "attachments/AttachmentTable.h"
#include "datamodule/NotebookSchema.h"
#include "datamodule/Tdm.h"
#include "engine/TomePasswordPrompt.h"
#include "exchange/BulkExchange.h"
#include "exchange/SingleExchange.h"
#include "notebook/ColumnGroup.h"
#include "notebook/Notebook.h"
#include "platform/dbtree/ViewErrors.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Text936.h"
#include "tools/scrivora-notebook/ToolPassword.h"

namespace notebook_commands {
namespace {

namespace s = notebook::schema;

void printLine(FILE* to, const QString& text) {
    std::fprintf(to, "%s\n", text.toUtf8().constData());
}

// What the commands are asked: nothing interactive. Messages go to the terminal; the
// password is the one given, for the notebook and for its attachment store.
class ConsolePrompts : public ui::Prompts {
  public:
    explicit ConsolePrompts(std::optional<QString> password) : password_(std::move(password)) {}
    // Read by runImport before and after the documents, to learn whether one of them raised a
    // warning.
    int warnings = 0;

    void showWarning(const QString& text) override {
        ++warnings;
        printLine(stderr, text);
    }
    // Each question is answered with yes, as nobody is there to ask.
    bool confirm(const QString&, ui::DefaultButton) override { return true; }
    void showMessage(const QString& text) override { printLine(stderr, text); }
    void showError(const QString& text, const QString&) override { printLine(stderr, text); }
    // An empty result here and in the choosers below means that nothing was chosen.
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    // The same given password answers for whichever file is asked about; without one, the terminal
    // is asked for each file.
    std::optional<QString> askPassword(const QString& fileName) override {
        return password_ ? password_ : notebook_maker::AskPasswordOnTerminal(fileName);
    }
    std::optional<ui::FileChoice> openFiles(const ui::FileDialogSpec&) override { return {}; }
    std::optional<ui::FileChoice> saveFile(const ui::FileDialogSpec&) override { return {}; }
    std::optional<ui::FontChoice> chooseFont(const ui::FontChoice&) override { return {}; }
    std::optional<QColor> chooseColor(const QColor&) override { return {}; }

  private:
    std::optional<QString> password_;
};

// An error in what the user asked for; it ends the command and is reported in Run.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const QString& message) {
    throw Failure(message.toStdString());
}

// "12x" fails as a whole, with the name of the argument in the message. This gives status 1, not
// the 2 of a wrong argument count.
int number(const QString& text, const char* what) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("%1 is not a number: %2").arg(QLatin1String(what), text));
    return value;
}

// The notebook opened by the program's own window, with its features.
class OpenedNotebook {
  public:
    explicit OpenedNotebook(const QString& file) : window_(dm_) {
        if (!QFileInfo(file).isFile())
            fail(QStringLiteral("no notebook file ") + file);
        window_.OpenNotebook(QFileInfo(file).absoluteFilePath());
        // Whether the opening worked is judged by the tree table: if it is not active, there is no
        // notebook to work on.
        if (!dm_.ttTree.Active())
            fail(QStringLiteral("cannot open ") + file);
    }
    TfrmMain& window() { return window_; }
    Tdm& dm() { return dm_; }

    // Makes node `prId` current; the column must be a shown one.
    void select(int prId, const QString& column) {
        if (!dm_.ttTree.Locate(s::kNodeId, prId, 0))
            fail(QStringLiteral("no node %1").arg(prId));
        TColumnGroup& rg1 = *window_.rg1;
        // The column is looked up by its name, taken from the item text, among the items shown; a
        // hidden column is therefore not found and ends in the failure below.
        for (int i = 0; i < rg1.count(); ++i) {
            if (TColumnGroup::ColumnNameOf(rg1.itemText(i)) == column) {
                rg1.setItemIndex(i);
                // Brings the document of the chosen node and column into the editor, from where
                // runWord writes it.
                window_.notebook().documents.ShowColumnDocument();
                return;
            }
        }
        fail(QStringLiteral("no shown column ") + column);
    }
    QString nodeName() { return ui::Text936::decode(dm_.ttTree.FieldByName(s::kNodeName)->AsString()); }
    void requireStore() {
        // The data module's store path is empty when the notebook was opened without one; the
        // message names the place where it would be.
        if (dm_.attachmentStore.isEmpty())
            fail(QStringLiteral("the notebook has no attachment store (") +
                 Tdm::AttachmentStorePath(dm_.databaseFileName) + QLatin1Char(')'));
    }

  private:
    // Declared before the window, which is built on it and so must also be destroyed before it.
    Tdm dm_;
    TfrmMain window_;
};

// Gives an absolute path ending in one slash: "out" in /home/u becomes "/home/u/out/", and "/"
// stays as it is.
QString folderOf(const QString& path) {
    QString folder = QDir(path).absolutePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

int runExport(OpenedNotebook& n, const QStringList& a) {
    // An existing folder is fine; mkpath succeeds for it and creates missing parents.
    if (!QDir().mkpath(a[0]))
        fail(QStringLiteral("cannot create folder ") + a[0]);
    const int count = n.window().bulkExchange().ExportTo(folderOf(a[0]));
    printLine(stdout, TBulkExchange::ExportedMessage(count));
    return 0;
}

int runImport(OpenedNotebook& n, const QStringList& a, ConsolePrompts& prompts) {
    if (!QFileInfo(a[0]).isDir())
        fail(QStringLiteral("no folder ") + a[0]);
    TBulkExchange& bulk = n.window().bulkExchange();
    // A missing listing is a warning and the documents still go into the existing nodes.
    if (!bulk.ImportTree(folderOf(a[0])))
        return 1;
    // Taken after the tree import, so that warnings about the tree don't count as failed
    // documents.
    const int before = prompts.warnings;
    const int count = bulk.ImportDocuments(folderOf(a[0]));
    printLine(stdout, TBulkExchange::ImportedMessage(count));
    return prompts.warnings == before ? 0 : 1;  // a document that could not be stored
}

int runAttach(OpenedNotebook& n, const QStringList& a) {
    n.requireStore();
    // Proves that the node and the column exist and makes the node current, which nodeName()
    // relies on below.
    n.select(number(a[0], "NODE_ID"), a[1]);
    const QStringList files = a.mid(2);
    TAttachmentTable table(n.dm().ttFuJ);
    // Every file is checked before the first is stored, so a bad name stores nothing.
    for (const QString& f : files) {
        if (!table.Fits(f))
            fail(f + QString::fromUtf8(TAttachmentTable::kTooLarge));
    }
    const TAttachmentTable::NewRow row{number(a[0], "NODE_ID"), n.nodeName(), a[1]};
    for (const QString& f : files) {
        // The first file that fails ends the command; those before it have been imported by then.
        if (table.Import(row, f) != TAttachmentTable::TImportResult::Imported)
            fail(f + QString::fromUtf8(TAttachmentTable::kImportFailed));
    }
    n.dm().ttFuJ.Close();
    return 0;
}

int runList(OpenedNotebook& n, const QStringList& a) {
    n.requireStore();
    std::string filter;
    // Two arguments narrow the list to one node and column; without them the filter stays empty.
    if (a.size() == 2)
        filter = TAttachmentTable::FilterFor(number(a[0], "NODE_ID"), a[1]);
    // One line per attachment with tabs between the fields. The file name is put in last, so a
    // percent sign in it can't be taken for a marker.
    for (const TAttachmentInfo& r : TAttachmentTable(n.dm().ttFuJ).List(filter))
        printLine(stdout, QStringLiteral("%1\t%2\t%3\t%4\t%5")
                              .arg(r.autoid)
                              .arg(r.prId)
                              .arg(r.column)
                              .arg(r.size)
                              .arg(r.fileName));
    return 0;
}

int runDetach(OpenedNotebook& n, const QStringList& a) {
    n.requireStore();
    // The number is the first field of a line printed by the attachments command.
    TAttachmentTable(n.dm().ttFuJ).WriteToFile(number(a[0], "AUTOID"), a[1]);
    return 0;
}

int runWord(OpenedNotebook& n, const QStringList& a) {
    // Must come first: the Word file is written from what the editor holds.
    n.select(number(a[0], "NODE_ID"), a[1]);
    TSingleExchange::WriteWord(*n.window().RichViewEdit1, a[2]);
    return 0;
}

struct Command {
    const char* name;
    int minArgs, maxArgs;  // after NOTEBOOK
};
// The table gives the names and argument counts; which function runs is decided in Run, so a new
// command needs an entry here and a branch there.
constexpr Command kCommands[] = {{"export", 1, 1},      {"import", 1, 1}, {"attach", 3, 10000},
                                 {"attachments", 0, 2}, {"detach", 2, 2}, {"word", 3, 3}};

}  // namespace

bool IsNotebookCommand(const QString& command) {
    for (const Command& c : kCommands)
        if (command == QLatin1String(c.name))
            return true;
    return false;
}

// The arguments are a copy, because the password and then the notebook are taken out of it.
int Run(const QString& command, QStringList args) {
    // Done before the counting below, so the password option is not counted as an argument.
    const std::optional<QString> password = notebook_maker::TakeGivenPassword(args);
    const Command* spec = nullptr;
    for (const Command& c : kCommands)
        if (command == QLatin1String(c.name))
            spec = &c;
    // One is taken off for NOTEBOOK: "n.mdb 12 sql a.txt" has 4 entries, which gives attach its
    // minimum of 3. The attachments command takes a node with its column or neither, so exactly
    // one argument after the notebook is refused though it lies in the range.
    if (!spec || args.isEmpty() || args.size() - 1 < spec->minArgs || args.size() - 1 > spec->maxArgs ||
        (command == "attachments" && args.size() == 2))
        return 2;
    ConsolePrompts prompts(password);
    // The prompts are in place before the notebook is opened, since opening may ask for the
    // password, and they outlive the window, which is destroyed at the end of the try block.
    ui::ScopedPrompts scoped(prompts);
    TAppPrompts::InstallPasswordPrompt();
    try {
        // Removes NOTEBOOK, so that a[0] in the functions is the first argument after it.
        OpenedNotebook n(args.takeFirst());
        if (command == "export")
            return runExport(n, args);
        if (command == "import")
            return runImport(n, args, prompts);
        if (command == "attach")
            return runAttach(n, args);
        if (command == "attachments")
            return runList(n, args);
        if (command == "detach")
            return runDetach(n, args);
        // Reached for "word" alone, as long as each other command in the table has its branch
        // above.
        return runWord(n, args);
    } catch (...) {
        printLine(stderr,
                  QStringLiteral("scrivora-notebook: ") + dbview::ErrorMessage(std::current_exception()));
        return 1;
    }
}

}  // namespace notebook_commands
