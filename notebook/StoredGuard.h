// What the editor's document was loaded from, as it was stored then. Another program may
// have the same notebook open; before a save overwrites the document, the guard tells
// whether that program changed or deleted it meanwhile.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace tome {
class TTomeTable;
}

class TStoredGuard {
  public:
    enum class State { Unchanged, Changed, Deleted };

    // The stored bytes the document was loaded from, or that a save has just written.
    void remember(const std::string& stored);
    void remember(const QByteArray& stored);

    // The table's current record and its column as the file holds them now; raises the
    // engine's error when the stored bytes cannot be read.
    State check(tome::TTomeTable& table, const QString& column) const;

  private:
    QByteArray digest_;
};
