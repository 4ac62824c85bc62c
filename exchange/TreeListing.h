// "list.txt" of the export folder: one line per node, pr_id, pr_parent, node_level and
// the title joined by "_", in code page 936, each line ended by CR LF.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct TListingLine {
    QString prId, parent, level, title;
};

class TTreeListing {
  public:
    // The line of one node, with its line end; an empty level is written as "1".
    static QByteArray lineOf(int prId, int parent, const QString& level, const QString& title);
    // Splits a line: the fields up to the first, second and third "_", the rest the title;
    // where no "_" is left the remaining fields are empty and the rest is the title.
    // None for a line without "_".
    static std::optional<TListingLine> split(const QString& line);
    // Every line of the file's bytes, split; false (with the 1-based number of the first
    // bad line) when a line would not make a node: an id that is not a number or
    // repeats, or a parent or level that is neither empty nor a number the field holds.
    static bool read(const QByteArray& file, std::vector<TListingLine>& lines, int* badLine = nullptr);
};
