// Writes a document as Rich Text Format: fonts, colours, style sheet, lists,
// paragraphs, hyperlinks, bookmarks for checkpoints, pictures and tables.
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <map>
#include <set>

#include "platform/richedit/RVListMarkers.h"
#include "platform/richedit/RVRtf.h"

namespace {

// 1440 twips to the inch at 96 pixels to the inch.
constexpr int kTwipsPerPixel = 15;
constexpr int kTableWidthTwips = 9000;

// The results are the RTF \levelnfc codes, fixed by the format and independent of the order of
// TRVListType.
int listLevelNfc(TRVListType t) {
    switch (t) {
        case TRVListType::Bullet:
            return 23;
        case TRVListType::Decimal:
            return 0;
        case TRVListType::UpperRoman:
            return 1;
        case TRVListType::LowerRoman:
            return 2;
        case TRVListType::UpperAlpha:
            return 3;
        case TRVListType::LowerAlpha:
            return 4;
    }
    return 0;
}

// One instance writes one document: out_ and the font and colour maps are never cleared, so a
// second run would append to the first. write() below makes a new instance for each call.
class RtfWriter {
  public:
    RtfWriter(const TRVStyle& sheet) : sheet_(sheet) {}

    // The body is written first, into an emptied out_, and set aside, because a separator line can
    // bring in a colour the style sheet does not have. The header tables follow once their entries
    // are complete, and the body is appended behind them.
    QByteArray run(const RVDocModel& doc) {
        collect(doc);
        QByteArray body;
        std::swap(out_, body);
        writeDoc(doc, 0);
        std::swap(out_, body);
        out_ += "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n";
        writeFontTable();
        writeColorTable();
        writeStyleSheet();
        writeListTable();
        out_ += "\\viewkind4\n";
        out_ += body;
        out_ += "}\n";
        return out_;
    }

  private:
    // Returns the number of a font and adds the font on first use. The number is the position in
    // fontOrder_, which writeFontTable writes as \f, so entries must not be reordered or removed.
    int fontIndex(const QString& name) {
        auto it = fonts_.find(name);
        if (it != fonts_.end())
            return it->second;
        int index = int(fontOrder_.size());
        fonts_[name] = index;
        fontOrder_.push_back(name);
        return index;
    }

    // Zero means no colour, and callers then leave the control word out. Real entries count from 1
    // because the colour table opens with an empty entry: the first colour gets 1, the second 2.
    int colorIndex(const QColor& c) {
        if (!c.isValid())
            return 0;
        // Alpha is masked off, so colours that differ only in transparency share an entry.
        QRgb rgb = c.rgb() & 0xFFFFFF;
        auto it = colors_.find(rgb);
        if (it != colors_.end())
            return it->second;
        int index = int(colorOrder_.size()) + 1;
        colors_[rgb] = index;
        colorOrder_.push_back(rgb);
        return index;
    }

    // Registers the fonts and colours of the sheet ahead of the header. The style sheet and list
    // table ask for indices after the font and colour tables are out, and a number first handed
    // out then would have no entry.
    void collect(const RVDocModel&) {
        for (const TRVTextStyle& s : sheet_.textStyles) {
            fontIndex(s.fontName);
            colorIndex(s.color);
            colorIndex(s.backColor);
        }
        for (const TRVParaStyle& s : sheet_.paraStyles)
            colorIndex(s.backColor);
        for (const TRVListStyle& l : sheet_.listStyles) {
            for (const TRVListLevel& lv : l.levels)
                fontIndex(lv.markerFont);
        }
    }

    // Keeps the output plain ASCII. Braces and backslashes are escaped because they are RTF
    // syntax; control characters other than tab and newline are dropped.
    void text(const QString& s) {
        for (QChar ch : s) {
            ushort u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out_ += '\\';
                out_ += char(u);
            } else if (u == '\t') {
                out_ += "\\tab ";
            } else if (u == QChar::LineSeparator || u == '\n') {
                out_ += "\\line ";
            } else if (u >= 0x20 && u < 0x80) {
                out_ += char(u);
            } else if (u >= 0x80) {
                out_ += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }

    void writeFontTable() {
        out_ += "{\\fonttbl";
        for (size_t i = 0; i < fontOrder_.size(); ++i) {
            out_ += "{\\f" + QByteArray::number(int(i)) + "\\fnil\\fcharset134 ";
            text(fontOrder_[i]);
            out_ += ";}";
        }
        out_ += "}\n";
    }

    void writeColorTable() {
        out_ += "{\\colortbl;";
        for (QRgb rgb : colorOrder_) {
            out_ += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
                    "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
        }
        out_ += "}\n";
    }

    // Serves both the style sheet entry and each run, so a reader that ignores styles still gets
    // the formatting. \fs counts half points: size 10 gives \fs20.
    QByteArray charProps(const TRVTextStyle& s) {
        QByteArray p =
            "\\f" + QByteArray::number(fontIndex(s.fontName)) + "\\fs" + QByteArray::number(s.size * 2);
        if (s.bold)
            p += "\\b";
        if (s.italic)
            p += "\\i";
        if (s.underline)
            p += "\\ul";
        if (s.strikeOut)
            p += "\\strike";
        int fg = colorIndex(s.color);
        if (fg)
            p += "\\cf" + QByteArray::number(fg);
        int bg = colorIndex(s.backColor);
        if (bg)
            p += "\\highlight" + QByteArray::number(bg) + "\\cb" + QByteArray::number(bg);
        return p;
    }

    // A zero indent and a missing background are left out. In a paragraph this relies on the \pard
    // that writeParagraph puts first, which resets both.
    QByteArray paraProps(const TRVParaStyle& s) {
        QByteArray p;
        switch (s.alignment) {
            case TRVAlignment::Left:
                p += "\\ql";
                break;
            case TRVAlignment::Right:
                p += "\\qr";
                break;
            case TRVAlignment::Center:
                p += "\\qc";
                break;
            case TRVAlignment::Justify:
                p += "\\qj";
                break;
        }
        if (s.leftIndent)
            p += "\\li" + QByteArray::number(s.leftIndent * kTwipsPerPixel);
        int bg = colorIndex(s.backColor);
        if (bg)
            p += "\\cbpat" + QByteArray::number(bg);
        return p;
    }

    // Readers find styles by name as well as by number: every name in the sheet is unique.
    QString uniqueName(const QString& name, std::set<QString>& used) {
        QString unique = name;
        // A second "Body" becomes "Body 2" and a third "Body 3"; a numbered name that is already
        // in use is passed over.
        for (int n = 2; used.count(unique); ++n)
            unique = name + QStringLiteral(" %1").arg(n);
        used.insert(unique);
        return unique;
    }

    // Paragraph and text styles draw on one set of used names, so a text style named like a
    // paragraph style gets a number too. Unnamed styles are called after their position, such as
    // "Paragraph 0".
    void writeStyleSheet() {
        std::set<QString> used;
        out_ += "{\\stylesheet";
        for (size_t i = 0; i < sheet_.paraStyles.size(); ++i) {
            out_ += "{\\s" + QByteArray::number(int(i)) + paraProps(sheet_.paraStyles[i]) + ' ';
            text(uniqueName(sheet_.paraStyles[i].name.isEmpty() ? QStringLiteral("Paragraph %1").arg(i)
                                                                : sheet_.paraStyles[i].name,
                            used));
            out_ += ";}";
        }
        for (size_t i = 0; i < sheet_.textStyles.size(); ++i) {
            // The \* lets readers without character styles skip the group. writeRun adds the same
            // kCharStyleBase, so text style 2 is \cs12 in both places.
            out_ += "{\\*\\cs" + QByteArray::number(int(i) + kCharStyleBase) + "\\additive" +
                    charProps(sheet_.textStyles[i]) + ' ';
            text(uniqueName(sheet_.textStyles[i].name.isEmpty() ? QStringLiteral("Text %1").arg(i)
                                                                : sheet_.textStyles[i].name,
                            used));
            out_ += ";}";
        }
        out_ += "}\n";
    }

    // The text of a list paragraph at the level's left indent, the first line (with the
    // marker) where the editor draws the marker.
    static QByteArray levelIndents(const TRVListLevel& lv) {
        // \fi is relative to \li: a marker at 10 pixels with the text at 24 gives \fi-210 and
        // \li360. The marker is kept from going left of 0.
        const int marker = std::max(0, RVListMarkers::firstLineIndent(lv));
        return "\\fi" + QByteArray::number((marker - lv.leftIndent) * kTwipsPerPixel) + "\\li" +
               QByteArray::number(lv.leftIndent * kTwipsPerPixel);
    }

    // List style i becomes list i + 1, and the override table gives it the same \ls number.
    // Paragraphs refer to the override, so writeParagraph must count from 1 as well.
    void writeListTable() {
        if (sheet_.listStyles.empty())
            return;
        out_ += "{\\*\\listtable";
        for (size_t i = 0; i < sheet_.listStyles.size(); ++i) {
            out_ += "{\\list\\listtemplateid" + QByteArray::number(int(i) + 1) + "\\listsimple";
            for (const TRVListLevel& lv : sheet_.listStyles[i].levels) {
                out_ += "{\\listlevel\\levelnfc" + QByteArray::number(listLevelNfc(lv.type)) +
                        "\\leveljc0\\levelfollow0\\levelstartat" + QByteArray::number(lv.startFrom);
                if (lv.isNumbered()) {
                    // The \'02 is the length of the level text, placeholder plus full stop; the
                    // \'01 says where in it the placeholder stands.
                    out_ += "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}";
                } else {
                    out_ += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                }
                out_ += "\\f" + QByteArray::number(fontIndex(lv.markerFont)) + levelIndents(lv) + '}';
            }
            out_ += "\\listid" + QByteArray::number(int(i) + 1) + '}';
        }
        out_ += "}{\\*\\listoverridetable";
        for (size_t i = 0; i < sheet_.listStyles.size(); ++i)
            out_ += "{\\listoverride\\listid" + QByteArray::number(int(i) + 1) + "\\listoverridecount0\\ls" +
                    QByteArray::number(int(i) + 1) + '}';
        out_ += "}\n";
    }

    // Cells of a table nested `depth` tables deep (1: a table of the body) end with \\cell,
    // deeper ones with \\nestcell and carry their depth.
    static QByteArray cellEnd(int depth) { return depth == 1 ? "\\cell" : "\\nestcell"; }
    static QByteArray inTable(int depth) {
        return depth == 0   ? QByteArray()
               : depth == 1 ? "\\intbl"
                            : "\\intbl\\itap" + QByteArray::number(depth);
    }

    // The blocks of the body (depth 0) or of a cell; `left` and `width` are the twips the
    // cell offers a table nested in it (readers place a nested table from its cell's edge).
    void writeDoc(const RVDocModel& doc, int depth, int left = 0, int width = kTableWidthTwips) {
        for (size_t i = 0; i < doc.blocks.size(); ++i) {
            const RVBlock& b = doc.blocks[i];
            // In a cell the last paragraph is closed by the cell mark instead of \par; with both,
            // the cell would end in an extra empty paragraph.
            const bool last = i + 1 == doc.blocks.size();
            if (b.isTable())
                writeTable(*b.table, depth + 1, left, width);
            else
                writeParagraph(b.para, depth, depth > 0 && last ? cellEnd(depth) : QByteArray("\\par"));
        }
        // A cell needs its mark even when it has no blocks or ends in a table, and the mark must
        // stand in a paragraph of the cell's own depth. This empty paragraph carries it.
        if (depth > 0 && (doc.blocks.empty() || doc.blocks.back().isTable()))
            out_ += "\\pard" + inTable(depth) + cellEnd(depth) + '\n';
    }

    // Style, border and list indents are paragraph properties, so they are all written before the
    // first text. `end` is the mark that writeDoc chose for this position.
    void writeParagraph(const RVParagraph& p, int depth, const QByteArray& end) {
        out_ += "\\pard\\plain" + inTable(depth);
        out_ += "\\s" + QByteArray::number(p.paraStyle) + paraProps(sheet_.para(p.paraStyle));
        // A border belongs to the whole paragraph, so the first separator line decides it and the
        // search stops there.
        for (const RVItem& item : p.items) {
            if (item.kind == RVItem::Kind::Line) {
                // A separator line is the paragraph's bottom border, of its width, style and colour.
                const RVLine& line = item.line;
                out_ += line.style == TRVLineStyle::Dash  ? "\\brdrb\\brdrdash"
                        : line.style == TRVLineStyle::Dot ? "\\brdrb\\brdrdot"
                                                          : "\\brdrb\\brdrs";
                // Widths of 0 and 1 give 15 twips, 3 gives 45, and 5 or more give 75.
                out_ +=
                    "\\brdrw" + QByteArray::number(std::min(75, std::max(1, line.width) * kTwipsPerPixel));
                if (const int color = colorIndex(line.color))
                    out_ += "\\brdrcf" + QByteArray::number(color);
                out_ += "\\brsp20";
                break;
            }
        }
        const TRVListStyle* list = sheet_.list(p.listStyle);
        if (list) {
            // The list indents come after those of paraProps, so they replace an \li written
            // there.
            out_ += "\\ls" + QByteArray::number(p.listStyle + 1) + "\\ilvl" + QByteArray::number(p.listLevel);
            int level = std::clamp(p.listLevel, 0, int(list->levels.size()) - 1);
            if (level >= 0)
                out_ += levelIndents(list->levels[level]);
        }
        out_ += ' ';
        if (list) {
            int level = std::clamp(p.listLevel, 0, int(list->levels.size()) - 1);
            bool numbered = level >= 0 && list->levels[level].isNumbered();
            // Marker text for readers without list support; the others skip \listtext and build
            // the marker from the list table.
            out_ +=
                numbered ? "{\\listtext\\pard\\plain 1.\\tab}" : "{\\listtext\\pard\\plain\\u8226 ?\\tab}";
        }
        // A line item writes no content here, as it went out as the border, but its checkpoint is
        // still written.
        for (size_t i = 0; i < p.items.size(); ++i) {
            const RVItem& item = p.items[i];
            if (const RVCheckpoint* cp = p.checkpointOf(i))
                writeBookmark(*cp);
            if (item.kind == RVItem::Kind::Text)
                writeRun(item.text);
            else if (item.kind == RVItem::Kind::Picture)
                writePicture(item.picture);
        }
        out_ += end;
        out_ += '\n';
    }

    // A checkpoint is a bookmark just before its item.
    void writeBookmark(const RVCheckpoint& cp) {
        // Start and end follow each other directly, so the bookmark marks a point and covers no
        // text.
        out_ += "{\\*\\bkmkstart ";
        text(cp.name);
        out_ += "}{\\*\\bkmkend ";
        text(cp.name);
        out_ += '}';
    }

    // Each run gets a group of its own, so its formatting ends with it. A tag turns the run into a
    // HYPERLINK field, with the tag as target and the formatted text as result.
    void writeRun(const RVTextRun& run) {
        if (run.text.isEmpty())
            return;
        QByteArray props = "{\\cs" + QByteArray::number(run.style + kCharStyleBase) +
                           charProps(sheet_.text(run.style)) + ' ';
        if (!run.tag.isEmpty()) {
            out_ += "{\\field{\\*\\fldinst{HYPERLINK \"";
            QString tag = run.tag;
            // The target stands in quotes inside the field, where a quote of its own would end it
            // early.
            tag.replace(QLatin1Char('"'), QStringLiteral("%22"));
            text(tag);
            out_ += "\"}}{\\fldrslt" + props;
            text(run.text);
            // Closes the run, the field result and the field, in that order.
            out_ += "}}}";
            return;
        }
        out_ += props;
        text(run.text);
        out_ += '}';
    }

    // JPEG and PNG data is embedded byte for byte. Other formats are decoded and stored again as
    // PNG; if decoding fails, the picture is left out and the paragraph goes on.
    void writePicture(const RVPicture& pic) {
        QByteArray data = pic.data;
        QByteArray kind;
        QByteArray fmt = pic.format.toLower();
        QImage image;
        int w = pic.width, h = pic.height;
        if (fmt == "jpg" || fmt == "jpeg") {
            kind = "\\jpegblip";
        } else if (fmt == "png") {
            kind = "\\pngblip";
        } else {
            image = QImage::fromData(pic.data);
            if (image.isNull())
                return;
            data.clear();
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            kind = "\\pngblip";
        }
        // Without a usable size the image's own is taken. JPEG and PNG have not been decoded up to
        // here, so this is the one case where they are.
        if (w <= 0 || h <= 0) {
            if (image.isNull())
                image = QImage::fromData(pic.data);
            w = image.width();
            h = image.height();
        }
        // \picw and \pich are in pixels, the goals in twips: a width of 100 gives \picw100 and
        // \picwgoal1500.
        out_ += "{\\pict" + kind + "\\picw" + QByteArray::number(w) + "\\pich" + QByteArray::number(h) +
                "\\picwgoal" + QByteArray::number(w * kTwipsPerPixel) + "\\pichgoal" +
                QByteArray::number(h * kTwipsPerPixel) + '\n';
        QByteArray hex = data.toHex();
        // Each line holds 128 digits, which is 64 bytes; readers ignore line breaks in the data.
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            out_ += hex.mid(i, 128);
            out_ += '\n';
        }
        out_ += '}';
    }

    QByteArray borderWord(int widthPx) {
        return "\\brdrs\\brdrw" + QByteArray::number(std::max(1, widthPx) * kTwipsPerPixel);
    }

    // A table whose cells lie `depth` tables deep, across `width` twips from `left`. The
    // body's tables define each row before its cells; nested ones after them, in
    // \\nesttableprops.
    void writeTable(const RVTable& t, int depth, int left, int width) {
        // Also keeps the division by t.cols below away from zero.
        if (t.rows < 1 || t.cols < 1)
            return;
        // Owner of each position: index into t.cells, -1 when uncovered.
        std::vector<int> owner(size_t(t.rows) * t.cols, -1);
        for (size_t i = 0; i < t.cells.size(); ++i) {
            const RVCell& c = t.cells[i];
            for (int r = c.row; r < c.row + c.rowSpan && r < t.rows; ++r)
                for (int k = c.col; k < c.col + c.colSpan && k < t.cols; ++k)
                    owner[size_t(r) * t.cols + k] = int(i);
        }
        // Columns share the width evenly: 9000 twips over 4 columns give 2250 each, so a cell at
        // column 1 that spans 2 ends at left + 6750.
        const int colWidth = std::max(1, width / t.cols);
        const RVTableBorders& b = t.borders;
        for (int r = 0; r < t.rows; ++r) {
            QByteArray def = "\\trowd\\trgaph30\\trleft" + QByteArray::number(left);
            if (b.borderStyle != TRVBorderStyle::None && b.borderWidth > 0) {
                QByteArray w = borderWord(b.borderWidth);
                def += "\\trbrdrt" + w + "\\trbrdrl" + w + "\\trbrdrb" + w + "\\trbrdrr" + w;
            }
            struct Placed {
                int cell, left, width;
            };
            std::vector<Placed> rowCells;
            // Builds the row definition and the list of its cells together. Each \cellx gets one
            // entry in rowCells and so one cell mark later; readers match the two by order.
            for (int k = 0; k < t.cols; ++k) {
                int o = owner[size_t(r) * t.cols + k];
                const RVCell* cell = o >= 0 ? &t.cells[o] : nullptr;
                if (cell && cell->col != k)
                    continue;  // covered from the left
                int span = cell ? cell->colSpan : 1;
                // A cell that spans rows appears again in each row it covers: \clvmgf opens the
                // merge in the first, \clvmrg continues it below.
                if (cell && cell->rowSpan > 1)
                    def += cell->row == r ? "\\clvmgf" : "\\clvmrg";
                // The cell border and the table's rules share the same edges, and the wider of the
                // two is drawn.
                int inner = std::max(b.cellBorderWidth, 0);
                if (b.hRuleWidth > 0 || inner > 0) {
                    QByteArray w = borderWord(std::max(b.hRuleWidth, inner));
                    def += "\\clbrdrt" + w + "\\clbrdrb" + w;
                }
                if (b.vRuleWidth > 0 || inner > 0) {
                    QByteArray w = borderWord(std::max(b.vRuleWidth, inner));
                    def += "\\clbrdrl" + w + "\\clbrdrr" + w;
                }
                def += "\\cellx" + QByteArray::number(left + (k + span) * colWidth);
                // -1 stands for an empty cell: an uncovered position, or a lower row of a spanning
                // cell, whose content is written only in its first row.
                rowCells.push_back({cell && cell->row == r ? o : -1, left + k * colWidth, span * colWidth});
            }
            if (depth == 1)
                out_ += def + '\n';
            // A table nested in the cell starts at the cell's own edge, hence left 0, and gets the
            // cell's width less 120 twips, but at least 60.
            for (const Placed& c : rowCells) {
                if (c.cell < 0)
                    out_ += "\\pard" + inTable(depth) + cellEnd(depth) + '\n';
                else
                    writeDoc(t.cells[c.cell].content, depth, 0, std::max(60, c.width - 120));
            }
            // Readers that know nested tables skip the \nonesttables group; for the others it
            // breaks the line after the row.
            if (depth == 1)
                out_ += "\\row\n";
            else
                out_ += "{\\*\\nesttableprops" + def + "\\nestrow}{\\nonesttables\\par}\n";
        }
        if (depth == 1)
            out_ += "\\pard\n";
    }

    static constexpr int kCharStyleBase = 10;
    const TRVStyle& sheet_;
    QByteArray out_;
    // The map finds the number of a name, the vector keeps the names in number order; fontIndex
    // extends both together.
    std::map<QString, int> fonts_;
    std::vector<QString> fontOrder_;
    // Same pairing as for the fonts, but the number is one more than the position in colorOrder_.
    std::map<QRgb, int> colors_;
    std::vector<QRgb> colorOrder_;
};

}  // namespace

namespace RVRtf {

QByteArray write(const TRVStyle& sheet, const RVDocModel& doc) {
    return RtfWriter(sheet).run(doc);
}

// Compares the first five bytes only, so white space in front of the brace gives false.
bool looksLikeRtf(const QByteArray& bytes) {
    return bytes.startsWith("{\\rtf");
}

}  // namespace RVRtf
