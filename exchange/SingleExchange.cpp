/*
 * Moves the shown document between the editor and files picked through the prompts in use; a
 * command stops when no file is chosen. The native export and import exchange the editor's own
 * bytes, while the Word export converts a model of its content. A failed native write raises to
 * the caller, but a failed Word export ends as a memo line.
 */
#include "exchange/SingleExchange.h"

#include "datamodule/NotebookSchema.h"
#include "datamodule/Tdm.h"
#include "exchange/WholeFile.h"
#include "platform/dbtree/ViewErrors.h"
#include "platform/richedit/RVRtf.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Text936.h"

namespace s = notebook::schema;

void TSingleExchange::ExportDocument() {
    if (!w_.dm->ttTree.Active())
        return;
    // A copy, so this filter and name do not stay behind in the data module's shared dialog
    // settings.
    ui::FileDialogSpec spec = w_.dm->sd;
    spec.filter = QStringLiteral("数据文件(*.bin)|*.bin");
    spec.fileName = w_.selectedNodeText();
    spec.overwritePrompt = true;
    const auto choice = ui::Prompts::instance().saveFile(spec);
    if (!choice || choice->files.isEmpty())
        return;
    exchange::WriteWholeFile(choice->files.front(), w_.editor->saveToBytes());
    w_.focusTreeThenEditor();
}

void TSingleExchange::ImportDocument() {
    // A reference, unlike in the export: the filter and the cleared name stay in the shared
    // settings, while the two flags below change only on the copy.
    ui::FileDialogSpec& open = w_.dm->open;
    open.filter = QStringLiteral("数据文件(*.bin)|*.bin");
    open.fileName.clear();
    ui::FileDialogSpec spec = open;
    spec.multiSelect = false;
    spec.noReadOnlyReturn = false;  // reading a document does not need a writable file
    const auto choice = ui::Prompts::instance().openFiles(spec);
    if (!choice || choice->files.isEmpty())
        return;
    w_.editor->loadFromFile(choice->files.front());
    w_.editor->reformat();
    // Stored into the shown node and column by the next save.
    w_.setModified();
}

void TSingleExchange::ExportWord() {
    ui::FileDialogSpec spec;
    spec.filter = QStringLiteral("Word格式文档(*.doc)|*.doc");
    tome::TTomeTable& tree = w_.dm->ttTree;
    if (tree.Active() && !tree.IsEmpty())
        spec.fileName = ui::Text936::decode(tree.FieldByName(s::kNodeName)->AsString());
    const auto choice = ui::Prompts::instance().saveFile(spec);
    if (!choice || choice->files.isEmpty())
        return;
    const QString chosen = choice->files.front();
    // Added whatever was typed: "Notes" becomes "Notes.doc", and "Notes.doc" becomes
    // "Notes.doc.doc".
    const QString out = chosen + QStringLiteral(".doc");
    try {
        WriteWord(*w_.editor, out);
    } catch (...) {
        // Reports the name as chosen, without the added ".doc". The return keeps the open question
        // from being asked about a file that was not written.
        w_.addMemoLine(QString::fromUtf8(kSaveFailed) + chosen +
                       dbview::ErrorMessage(std::current_exception()));
        return;
    }
    if (ui::Prompts::instance().confirm(QString::fromUtf8(kOpenQuestion), ui::DefaultButton::No))
        ui::OpenOrWarn(out);
}

void TSingleExchange::WriteWord(const TRichViewEdit& editor, const QString& path) {
    exchange::WriteWholeFile(path, RVRtf::write(editor.rvStyle(), editor.toModel()));
}
