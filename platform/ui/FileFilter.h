// File-dialog filters in the "描述|*.ext|描述2|*.a;*.b" form, and their Qt translation.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace ui {

class FileFilter {
  public:
    struct Entry {
        QString description;
        QStringList patterns;  // "*.bmp", "*.jpg", ...
    };

    explicit FileFilter(const QString& filter);

    const std::vector<Entry>& entries() const { return entries_; }
    // One Qt name filter per entry: "描述 (*.a *.b)".
    QStringList qtNameFilters() const;
    // 1-based index of a Qt name filter produced by qtNameFilters(), also when given without
    // its pattern part as a dialog that hides the patterns reports it; 0 when unknown.
    int indexOfQtFilter(const QString& qtFilter) const;
    // Extension without dot of the first concrete pattern of entry `index` (1-based), as
    // "mdb" for "*.mdb"; empty for "*.*", "*" or an index out of range.
    QString extensionOf(int index) const;

  private:
    std::vector<Entry> entries_;
};

}  // namespace ui
