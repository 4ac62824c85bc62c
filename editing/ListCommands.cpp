#include "editing/ListCommands.h"

#include <QAction>

#include "platform/richedit/RichViewEdit.h"

TListCommands::TListCommands(const TEditingWidgets& widgets) : w_(widgets) {
    QObject::connect(w_.editor, &TRichViewEdit::caretMove, w_.editor, [this] { RichViewEdit1CaretMove(); });
}

void TListCommands::btnBulletsClick() {
    TRichViewEdit& editor = *w_.editor;
    if (!w_.btnBullets->isChecked()) {
        editor.removeLists();
        return;
    }
    editor.applyListStyle(editor.rvStyle().findOrAddListStyle(TRVStyle::bulletTemplate()));
}

int TListCommands::neighbourNumbering() const {
    const TRichViewEdit& editor = *w_.editor;
    const TRVItemScope scope = editor.innermostScope();
    int first = 0, last = 0;
    scope.selectionBounds(editor.textCursor(), first, last);
    if (first < 0)
        return -1;
    // The selected paragraphs, the one before and the one after.
    scope.expandToParagraphs(first, last);
    first = std::max(first - 1, 0);
    last = std::min(last + 1, scope.itemCount() - 1);
    scope.expandToParagraphs(first, last);
    const TRVListStyle numbering = TRVStyle::numberingTemplate();
    for (int i = first; i <= last; ++i) {
        if (!scope.isParaStart(i) || !scope.isListMarker(i))
            continue;
        const int no = scope.listStyleOf(i);
        const TRVListStyle* list = editor.rvStyle().list(no);
        if (list && *list == numbering)
            return no;
    }
    return -1;
}

void TListCommands::btnNumberingClick() {
    TRichViewEdit& editor = *w_.editor;
    if (!w_.btnNumbering->isChecked()) {
        editor.removeLists();
        return;
    }
    int no = neighbourNumbering();
    if (no < 0) {
        // A list of its own, counting from 1, even where an equal style is used elsewhere.
        std::vector<TRVListStyle>& lists = editor.rvStyle().listStyles;
        lists.push_back(TRVStyle::numberingTemplate());
        lists.back().standard = false;
        no = int(lists.size()) - 1;
    }
    editor.applyListStyle(no);
}

void TListCommands::N64Click() {
    w_.btnBullets->setChecked(!w_.btnBullets->isChecked());
    btnBulletsClick();
}

void TListCommands::N65Click() {
    w_.btnNumbering->setChecked(!w_.btnNumbering->isChecked());
    btnNumberingClick();
}

void TListCommands::RichViewEdit1CaretMove() {
    // The list of the marker that starts the caret's paragraph (in a table cell, of the
    // cell's paragraph); asked without walking the items, as it runs on every keystroke.
    const TRichViewEdit& editor = *w_.editor;
    const TRVListStyle* list = editor.rvStyle().list(editor.caretParagraphListStyle());
    w_.btnBullets->setChecked(list && !list->hasNumberedLevel());
    w_.btnNumbering->setChecked(list && list->allLevelsNumbered());
}
