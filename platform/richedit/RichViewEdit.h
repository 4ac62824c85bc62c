// The editable rich-text editor: style conversions, lists, item queries, undo,
// clipboard, insertion of items, search, checkpoints and tables.
#pragma once

#include <functional>
#include <optional>

#include "platform/richedit/CustomRichView.h"
#include "platform/richedit/RVItemScope.h"
#include "platform/richedit/RVTableItem.h"

class QMimeData;
class QTextTable;

struct TRVSearchOptions {
    bool matchCase = false;
    bool down = true;
    bool wholeWord = false;
};

class TRichViewEdit : public TCustomRichView {
    Q_OBJECT
  public:
    explicit TRichViewEdit(QWidget* parent = nullptr);

    // Conversion handlers: given a style number and a conversion id, return the new style
    // number. Called once per distinct style met (or once for the caret's style).
    std::function<int(int styleNo, int conversion)> OnStyleConversion;
    std::function<int(int paraNo, int conversion)> OnParaStyleConversion;
    // Run before the editor handles a key; returning true swallows the key.
    std::function<bool(QKeyEvent*)> OnKeyDown;
    std::function<bool(QKeyEvent*)> OnKeyUp;

    // Styles at the caret.
    int currentTextStyleNo() const;
    int currentParaStyleNo() const;

    void applyStyleConversion(int conversion);
    void applyParaStyleConversion(int conversion);
    void applyTextStyle(int styleNo);
    void applyParaStyle(int paraNo);
    // Puts the selected paragraphs into a list of that style (level 0).
    void applyListStyle(int listNo);
    void removeLists();

    // Items of the whole document, and of the innermost editor (a table cell's content
    // when the caret is in a table).
    TRVItemScope itemScope() const;
    TRVItemScope innermostScope() const;
    int caretItemNo() const;
    // List style of the marker that starts the caret's paragraph, -1 without one. The same
    // answer as walking the innermost scope back from the caret item, without building it.
    int caretParagraphListStyle() const;

    // Undo keeps at most `steps` steps (0: no limit); older steps are dropped, so memory
    // stays bounded however long the user edits.
    void setUndoLimit(int steps);
    int undoLimit() const { return undoLimit_; }
    // Steps the user can take back and forward now.
    int undoSteps() const { return undoPos_ - undoFloor_; }
    int redoSteps() const { return redoSteps_; }
    // One step back or forward; nothing beyond the limit.
    void undo();
    void redo();

    void beginUndoGroup();
    void endUndoGroup();
    void beginItemModify() { beginUndoGroup(); }
    void endItemModify() { endUndoGroup(); }

    bool hasSelection() const { return textCursor().hasSelection(); }
    // Selected text, paragraphs separated by '\n'.
    QString selectedText() const;

    // Moves the selection to a position outside it, the items' checkpoints going along
    // (a heading stays on its text). One undo step; false when nothing was moved.
    bool moveSelection(int position);

    // Pastes the clipboard's text only, in the caret's text style.
    void pasteText();
    // Inserts formatted content whose styles refer to sheet; styles are added as needed.
    // Content whose tables the document has no room for (kMaxTableCells) is refused with
    // tooManyTableCells(); returns whether it was inserted.
    bool insertModel(const RVDocModel& model, const TRVStyle& sheet);

    // Cell positions of every table of the document, nested ones included, and how many
    // more it may take.
    qint64 tableCells() const;
    int tableCellRoom() const;

    void insertPicture(const RVPicture& picture);
    // Inserts an image, encoded in the given format ("jpg", "png", ...).
    bool insertImage(const QImage& image, const QByteArray& format = "png", int quality = -1);
    void insertLine(int width, TRVLineStyle style = TRVLineStyle::Solid, const QColor& color = QColor());
    void insertTextItem(const QString& text, const QString& tag);
    void insertText(const QString& text);
    void reformat() { format(); }

    // Searches from the caret without wrapping; the hit becomes the selection.
    bool searchText(const QString& text, const TRVSearchOptions& options);
    // Replaces every hit from the caret on, searching again after each replacement, as
    // searching and inserting over each hit would, without scrolling to each one. The
    // replacement takes the hit's text style; the caret ends after the last one. One undo
    // step; returns the number of replacements.
    int replaceAll(const QString& text, const QString& replacement, const TRVSearchOptions& options);

    // Sets the checkpoint of the caret's item (the one before the caret; at a paragraph's
    // start the one after it), replacing one that is there. One undo step.
    void setCheckpointAtCaret(const QString& name, const QString& tag);

    // Inserts a table and puts the caret into its first cell; false when the counts are
    // below 1 or the document has no room for its cells.
    bool insertTable(int rows, int cols, const RVTableBorders& borders = RVTableBorders());
    // The table holding the caret, with this editor; empty outside tables.
    std::optional<TRVTableItem> tableAtCaret();

    // The word around the caret inside its text item, and selecting it.
    QString wordAtCaret() const;
    void selectWordAtCaret();
    // Global position of the caret's bottom-left corner.
    QPoint caretScreenPos() const;

    // Raises the change event (after operations the program made).
    void raiseChanged() { emit changed(); }

    static bool isWordDelimiter(QChar ch);

    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

  signals:
    void curTextStyleChanged();
    void curParaStyleChanged();
    void caretMove();
    // Content was refused: its tables would take the document beyond kMaxTableCells.
    void tooManyTableCells();

  protected:
    void documentReplaced() override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    struct Segment {
        int start;
        int end;
    };
    // Ranges the selection covers (one per table cell of a cell selection).
    std::vector<Segment> selectionRanges() const;
    std::vector<QTextBlock> selectedBlocks() const;
    void convertText(const std::function<int(int)>& convert);
    void convertParagraphs(const std::function<int(int)>& convert);
    void checkCurrentStyles();
    void assignStylesToRange(int start, int end);
    void watchUndo();
    void undoStepAdded();
    void trimUndo();
    bool wordRangeAtCaret(int& start, int& end) const;
    // At either end of a hyperlink (not inside one), text typed at the caret takes the
    // style of the plain text around the link instead of joining it.
    void keepTypingOutOfLinks();
    // Tab and Shift+Tab in a table go to the next and previous cell (Tab in the last
    // cell adds a row); Ctrl+Tab types a tab there. False for keys it leaves alone.
    bool tabInTable(const QKeyEvent* e);
    void appendTableRow(QTextTable* table);

    // Undo steps: taken (undoPos_, of which the oldest undoFloor_ are out of reach) and
    // undone (redoSteps_).
    int undoLimit_ = 0;
    int undoPos_ = 0;
    int undoFloor_ = 0;
    int redoSteps_ = 0;
    bool replayingUndo_ = false;
    bool trimPending_ = false;
    int lastTextStyle_ = -1;
    int lastParaStyle_ = -1;
    QTextCursor groupCursor_;
    mutable std::shared_ptr<TRVItemScope> rootScope_;
    mutable quint64 rootScopeRevision_ = 0;
};
