// SQL colouring in the note editor: "SQL语法着色" (Ctrl+Q) colours the selection, and a
// typed space first colours the word before the caret. The data module's SQL highlighter
// colours the text through its RTF exporter; the workbench's SQL editor is the buffer the
// exporter reads.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "editing/EditingWidgets.h"

class TSqlColouring : public QObject {
  public:
    // Watches the note editor for typed spaces. `rememberedFontSize` is the size the
    // coloured text takes.
    TSqlColouring(const TEditingWidgets& w, std::function<int()> rememberedFontSize,
                  QObject* parent = nullptr);

    // The column of the document in the editor; the main window sets it.
    std::function<QString()> CurrentColumn;

    // "SQL语法着色": the selection, coloured, comes back through the clipboard (which then
    // holds the RTF). Without a selection the SQL editor is emptied and nothing changes.
    void ColourSelection();
    // Before the editor takes a typed space: colours the word before the caret straight
    // into the editor (the clipboard keeps what the user put there) and types the space
    // in the style the caret had. False when there is no word, or the caret is in a
    // hyperlink: the editor types the space itself.
    bool SpaceTyped();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Route { Clipboard, Direct };
    // Colours `text` as SQL of `column` over the editor's selection; false when the text
    // is empty (nothing coloured).
    bool colour(const QString& column, const QString& text, Route route);
    void chooseDialect(const QString& column);
    QString currentColumn() const;

    TEditingWidgets w_;
    std::function<int()> rememberedFontSize_;
};
