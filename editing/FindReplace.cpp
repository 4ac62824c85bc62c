/*
 * Connects the buttons of the two dialogs to searches and replacements in the note editor. A
 * search selects its hit, and that selection is what the next Replace acts on, so the editor's
 * selection carries the state from one click to the next. A search that finds nothing ends in a
 * warning.
 */
#include "editing/FindReplace.h"

#include "editing/TFindReplaceDialog.h"
#include "platform/ui/Prompts.h"

TFindReplace::TFindReplace(const TEditingWidgets& w)
    : w_(w),
      find_(std::make_unique<TFindReplaceDialog>(TFindReplaceDialog::Kind::Find, w.window)),
      replace_(std::make_unique<TFindReplaceDialog>(TFindReplaceDialog::Kind::Replace, w.window)) {
    // The dialog is also the context object of its connections, so they end with it.
    QObject::connect(find_.get(), &TFindReplaceDialog::find, find_.get(), [this] { FindDialog1Find(); });
    QObject::connect(replace_.get(), &TFindReplaceDialog::find, replace_.get(), [this] { rdFind(); });
    QObject::connect(replace_.get(), &TFindReplaceDialog::replace, replace_.get(),
                     [this] { rdReplace(false); });
    QObject::connect(replace_.get(), &TFindReplaceDialog::replaceAll, replace_.get(),
                     [this] { rdReplace(true); });
}

TFindReplace::~TFindReplace() = default;

void TFindReplace::menuFindClick() {
    find_->showDialog();
}

void TFindReplace::menuFind_ReplaceClick() {
    w_.editor->setFocus();
    if (w_.editor->hasSelection()) {
        const QString selected = w_.editor->selectedText();
        // Without a line break indexOf gives -1, and left(-1) returns the whole string, so a
        // selection within one line is taken complete.
        replace_->setFindText(selected.left(selected.indexOf(QLatin1Char('\n'))));
    }
    replace_->showDialog();
}

void TFindReplace::FindDialog1Find() {
    if (!w_.editor->searchText(find_->findText(), find_->options()))
        ui::Prompts::instance().showWarning(QString::fromUtf8(kFindDone));
}

void TFindReplace::rdFind() {
    if (!w_.editor->searchText(replace_->findText(), replace_->options()))
        ui::Prompts::instance().showWarning(replace_->findText() + QString::fromUtf8(kSearchEnded));
}

// Returns false and changes nothing if the selection is missing or differs.
bool TFindReplace::replaceSelection(TRichViewEdit& editor, const QString& find, const QString& replacement) {
    // An exact comparison, whatever the match-case option says.
    if (!editor.hasSelection() || editor.selectedText() != find)
        return false;
    editor.insertText(replacement);
    return true;
}

int TFindReplace::ReplaceAll(TRichViewEdit& editor, const QString& find, const QString& replacement,
                             const TRVSearchOptions& options) {
    // Leaves before the undo group is opened; the caller then reports 0 replacements.
    if (editor.isReadOnly())
        return 0;
    editor.beginUndoGroup();
    // The selected hit is handled first and counted as 1, since the search that follows goes on
    // from the caret and would pass it by. The group makes both parts one undo step.
    int count = replaceSelection(editor, find, replacement) ? 1 : 0;
    count += editor.replaceAll(find, replacement, options);
    editor.endUndoGroup();
    return count;
}

void TFindReplace::rdReplace(bool all) {
    TRichViewEdit& editor = *w_.editor;
    const QString find = replace_->findText();
    if (all) {
        const int count = ReplaceAll(editor, find, replace_->replaceText(), replace_->options());
        ui::Prompts::instance().showWarning(QString::asprintf(kReplacedCount, count));
        return;
    }
    // Replaces the hit found earlier, then looks for the next one. In a read-only note the button
    // just moves on.
    if (!editor.isReadOnly())
        replaceSelection(editor, find, replace_->replaceText());
    if (!editor.searchText(find, replace_->options()))
        ui::Prompts::instance().showWarning(QString::fromUtf8(kSearchEnded));
}
