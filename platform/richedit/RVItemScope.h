// The items of one editing level: the whole document, or the content of one table
// cell (the cell's own editor). Items are list markers, text runs, pictures, lines
// and tables, numbered from 0 in document order; a snapshot taken at construction.
#pragma once

#include <QTextCursor>
#include <QTextTableCell>
#include <vector>

enum class TRVItemKind { Text, Picture, Line, ListMarker, Table };

class TRVItemScope {
  public:
    struct Item {
        TRVItemKind kind;
        int start;  // document positions
        int end;
        int blockPosition;  // position of the paragraph holding the item
        bool paraStart;
    };

    // The whole document when cell is invalid, otherwise the cell's content.
    TRVItemScope(QTextDocument* doc, const QTextTableCell& cell = QTextTableCell());

    bool isCell() const { return cell_.isValid(); }
    QTextTableCell cell() const { return cell_; }

    int itemCount() const { return int(items_.size()); }
    const Item& item(int no) const { return items_[no]; }
    TRVItemKind itemKind(int no) const { return items_[no].kind; }
    bool isParaStart(int no) const;
    bool isListMarker(int no) const;
    // List style of a marker item; -1 for other items.
    int listStyleOf(int no) const;
    // Item at a document position inside this scope (not the marker); -1 when none.
    int itemAt(int position) const;
    // Widens [first, last] to whole paragraphs.
    void expandToParagraphs(int& first, int& last) const;
    // First and last item touched by a cursor's selection (or the caret item twice).
    void selectionBounds(const QTextCursor& cursor, int& first, int& last) const;

  private:
    struct FormatInfo {
        TRVItemKind kind = TRVItemKind::Text;
        int style = 0;
        int tag = 0;  // 0: no tag; equal tags have equal numbers
        qint64 checkpoint = 0;
    };

    const FormatInfo& formatInfo(int index) const;
    void addFrame(QTextFrame::iterator it);
    void addBlock(const QTextBlock& block);

    QTextDocument* doc_;
    QTextTableCell cell_;
    std::vector<Item> items_;
    std::vector<FormatInfo> formats_;
};
