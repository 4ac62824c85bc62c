/*
 * Turns a loaded document and its style sheet into a plain text report. One recursive walk over
 * the blocks gathers the totals and the checkpoint lines; the style lists are then read straight
 * from the sheet, each line starting with the style's index.
 */
#include "tools/scrivora-doc/DocInfo.h"

#include <QStringList>

namespace {

// Running totals of one walk, shared by all levels of nested tables.
struct Counts {
    int paragraphs = 0, texts = 0, pictures = 0, lines = 0, tables = 0, cells = 0, markers = 0;
    QStringList checkpoints;
};

// A table is counted as a table and not as a paragraph, and its cells are walked with the same
// totals. One paragraph followed by a table of four cells with a paragraph each gives 5
// paragraphs, 1 table and 4 cells.
void count(const RVDocModel& doc, Counts& c) {
    for (const RVBlock& b : doc.blocks) {
        if (b.isTable()) {
            ++c.tables;
            for (const RVCell& cell : b.table->cells) {
                ++c.cells;
                count(cell.content, c);
            }
            continue;
        }
        ++c.paragraphs;
        // A negative list style means the paragraph belongs to no list.
        if (b.para.listStyle >= 0)
            ++c.markers;
        for (const RVItem& item : b.para.items) {
            // A checkpoint hangs on an item, which is still counted by its kind below. Both texts
            // go in with one arg call, so a "%2" inside the name stays as it is.
            if (item.checkpoint)
                c.checkpoints
                    << QStringLiteral("  \"%1\" tag \"%2\"").arg(item.checkpoint->name, item.checkpoint->tag);
            if (item.kind == RVItem::Kind::Text)
                ++c.texts;
            else if (item.kind == RVItem::Kind::Picture)
                ++c.pictures;
            else
                ++c.lines;
        }
    }
}

// An invalid colour is one that was not set; it has no name worth printing.
QString colorText(const QColor& c) {
    return c.isValid() ? c.name() : QStringLiteral("none");
}

}  // namespace

QString describeDocument(const TRVStyle& sheet, const RVDocModel& doc) {
    Counts c;
    count(doc, c);
    QStringList out;
    out << QStringLiteral(
               "items: %1 paragraphs, %2 text, %3 pictures, %4 lines, %5 list markers, %6 tables (%7 cells)")
               .arg(c.paragraphs)
               .arg(c.texts)
               .arg(c.pictures)
               .arg(c.lines)
               .arg(c.markers)
               .arg(c.tables)
               .arg(c.cells);
    out << QStringLiteral("plain text: %1 characters").arg(doc.plainText().size());
    out << QStringLiteral("text styles: %1").arg(sheet.textStyles.size());
    for (size_t i = 0; i < sheet.textStyles.size(); ++i) {
        const TRVTextStyle& s = sheet.textStyles[i];
        // Bold and underlined gives "BU"; a style with none of the four prints "-" so that the
        // columns stay in place.
        QString flags;
        if (s.bold)
            flags += QLatin1Char('B');
        if (s.italic)
            flags += QLatin1Char('I');
        if (s.underline)
            flags += QLatin1Char('U');
        if (s.strikeOut)
            flags += QLatin1Char('S');
        // The last three markers stand without spaces between them, because the optional words
        // bring their own leading space.
        out << QStringLiteral("  %1 \"%2\" %3 %4pt %5 colour %6 background %7%8%9")
                   .arg(i)
                   .arg(s.name, s.fontName)
                   .arg(s.size)
                   .arg(flags.isEmpty() ? QStringLiteral("-") : flags, colorText(s.color),
                        colorText(s.backColor))
                   .arg(s.hyperlink ? QStringLiteral(" hyperlink") : QString())
                   .arg(s.standard ? QStringLiteral(" standard") : QString());
    }
    // Indexed by the numeric value of the alignment, so the names must keep the order of that
    // enumeration, and a new alignment needs a name here.
    static const char* aligns[] = {"left", "right", "centre", "justify"};
    out << QStringLiteral("paragraph styles: %1").arg(sheet.paraStyles.size());
    for (size_t i = 0; i < sheet.paraStyles.size(); ++i) {
        const TRVParaStyle& s = sheet.paraStyles[i];
        out << QStringLiteral("  %1 \"%2\" %3 indent %4")
                   .arg(i)
                   .arg(s.name, QLatin1String(aligns[int(s.alignment)]))
                   .arg(s.leftIndent);
    }
    out << QStringLiteral("list styles: %1").arg(sheet.listStyles.size());
    for (size_t i = 0; i < sheet.listStyles.size(); ++i) {
        const TRVListStyle& s = sheet.listStyles[i];
        // A list with even one level that is not numbered is reported as bullets.
        out << QStringLiteral("  %1 \"%2\" %3 levels, %4")
                   .arg(i)
                   .arg(s.name)
                   .arg(s.levels.size())
                   .arg(s.allLevelsNumbered() ? QStringLiteral("numbered") : QStringLiteral("bullets"));
    }
    out << QStringLiteral("checkpoints: %1").arg(c.checkpoints.size());
    out << c.checkpoints;
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
