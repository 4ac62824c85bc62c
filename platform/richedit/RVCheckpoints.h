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
    std::optional<RVCheckpoint> take(const QTextFormat& f);
    // Whether an item with this checkpoint id (0: none) carries the checkpoint.
    bool carries(qint64 id);

  private:
    std::unordered_set<qint64> seen_;
};

// Checkpoint ids by format index (see QTextFragment::charFormatIndex); empty when no
// format of the document carries a checkpoint.
std::vector<qint64> idsByFormat(const QTextDocument& doc);

// The checkpoints of the whole document (table cells included) in document order.
std::vector<Mark> find(const QTextDocument& doc);

}  // namespace RVCheckpoints
