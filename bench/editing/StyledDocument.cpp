/*
 * Builds the benchmarks' style sheet and document, which belong together: the runs name styles by
 * index below kStyledDocStyles, so they need a sheet with that many. Nothing is random, so each
 * call gives the same content.
 */
#include "bench/editing/StyledDocument.h"

namespace bench {

TRVStyle FiftyStyles() {
    TRVStyle sheet;
    const TRVTextStyle base = sheet.textStyles[0];
    sheet.textStyles.resize(1);
    for (int i = 1; i < kStyledDocStyles; ++i) {
        TRVTextStyle s = base;
        s.size = 8 + i % 12;
        s.color = QColor((i * 37) % 256, (i * 91) % 256, (i * 53) % 256);
        s.bold = i % 5 == 0;
        sheet.textStyles.push_back(s);
    }
    return sheet;
}

RVDocModel StyledDocument() {
    static const QString filler[] = {
        QStringLiteral("select name from notes where "), QStringLiteral("数据库索引 "),
        QStringLiteral("the quick brown fox jumps over "), QStringLiteral("lazy dogs ")};
    RVDocModel doc;
    qsizetype chars = 0;
    int hits = 0;
    // The hits run out before the text does: 2,500 paragraphs of four hits and 332 characters give
    // 10,000 hits but only 830,000 characters, so the paragraphs after them have no needle.
    for (int i = 0; chars < 1024 * 1024 || hits < kStyledDocHits; ++i) {
        RVParagraph p;
        for (int run = 0; run < 8; ++run) {
            QString text = filler[(i + run) % 4] + filler[(i + run + 1) % 4];
            if (run % 2 == 1 && hits < kStyledDocHits) {
                text += QStringLiteral("needle ");
                ++hits;
            }
            chars += text.size();
            p.items.push_back(RVItem::makeText(text, (i * 8 + run) % kStyledDocStyles));
        }
        doc.addParagraph(p);
    }
    return doc;
}

}  // namespace bench
