// Finding the checkpoints of a Qt document. A checkpoint belongs to the first item, in
// document order, whose format holds its id; pieces of a split run and copies of the
// id further on add nothing.
#pragma once

#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/richedit/RVDocModel.h"

class QTextDocument;
class QTextFormat;

namespace RVCheckpoints {

struct Mark {
    qint64 id = 0;
    int position = 0;  // document position of the item holding the checkpoint
    RVCheckpoint checkpoint;
};

// Told the items' formats in document order, answers which items carry a checkpoint.
class Scan {
  public:
    // onContent: the ids that text, pictures or lines carry (see idsOnContent). An empty
    // paragraph's own format yields to them: Enter before a heading's text leaves a copy
    // of the text's format on the new empty paragraph above, and the heading stays on
    // its text.
    explicit Scan(std::unordered_set<qint64> onContent = {}) : onContent_(std::move(onContent)) {}

    std::optional<RVCheckpoint> take(const QTextFormat& f);
    // The same for the format of an empty paragraph.
    std::optional<RVCheckpoint> takeForEmpty(const QTextFormat& f);
    // Whether an item with this checkpoint id (0: none) carries the checkpoint.
    bool carries(qint64 id);
    bool carriesForEmpty(qint64 id) { return !onContent_.count(id) && carries(id); }

  private:
    std::unordered_set<qint64> seen_;
    std::unordered_set<qint64> onContent_;
};

// Checkpoint ids by format index (see QTextFragment::charFormatIndex); empty when no
// format of the document carries a checkpoint.
std::vector<qint64> idsByFormat(const QTextDocument& doc);
// The checkpoint ids that items with content carry (text runs, pictures, lines), given
// the ids by format index.
std::unordered_set<qint64> idsOnContent(const QTextDocument& doc, const std::vector<qint64>& byFormat);

// The checkpoints of the whole document (table cells included) in document order.
std::vector<Mark> find(const QTextDocument& doc);

}  // namespace RVCheckpoints
