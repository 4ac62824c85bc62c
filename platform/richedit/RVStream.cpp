/*
 * Stores a style sheet and document in a compact binary stream and restores them. A stream is an
 * eight-byte header, the sheet and then the blocks, with tables nesting whole documents in their
 * cells. Fields carry no tags, so each read function must take them in exactly the order its write
 * counterpart puts them. Reading the sheet comes first because the document reader checks style
 * numbers against it. Results are built aside and handed over only on success, so a failed read
 * leaves the caller's sheet and document as they were.
 */
#include "platform/richedit/RVStream.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>
#include <set>
#include <utility>

#include "platform/richedit/RVByteIO.h"

namespace {

using RVByteIO::Reader;
using RVByteIO::Writer;

// The body is depth 0 and each table adds one, so a stream may nest tables 16 deep; readDoc
// refuses more, which bounds its recursion.
constexpr int kMaxDepth = 16;
// Room taken ahead for the blocks or items a count announces; a damaged count asks for no
// more than this.
constexpr int kReserveLimit = 256;

// The bit values in these enums are part of the stored format and must not change.
enum : quint8 { kBold = 1, kItalic = 2, kUnderline = 4, kStrike = 8 };
enum : quint8 { kUnicode = 1, kHyperlink = 2, kStandard = 4 };
enum : quint8 { kParaList = 1, kParaCheckpoint = 2 };  // kParaCheckpoint: version 1 only
// The high bit is free because item kinds run from 0 to 2: kind 1 with a checkpoint is stored as
// 0x81.
constexpr quint8 kItemCheckpoint = 0x80;               // on the item kind, version 2 on
constexpr int kFirstItemCheckpointVersion = 2;

// Enumerations are stored as their numeric values, so reordering one would change the meaning of
// stored streams. Each list is preceded by its count.
void writeSheet(Writer& w, const TRVStyle& sheet) {
    w.uvar(sheet.textStyles.size());
    for (const TRVTextStyle& s : sheet.textStyles) {
        w.str(s.name);
        w.str(s.fontName);
        w.svar(s.size);
        w.color(s.color);
        w.color(s.backColor);
        // Four switches share one byte: bold and underline together give 1 + 4 = 5.
        w.u8((s.bold ? kBold : 0) | (s.italic ? kItalic : 0) | (s.underline ? kUnderline : 0) |
             (s.strikeOut ? kStrike : 0));
        w.u8(quint8(s.charset));
        w.u8((s.unicode ? kUnicode : 0) | (s.hyperlink ? kHyperlink : 0) | (s.standard ? kStandard : 0));
        w.color(s.hoverColor);
        w.color(s.hoverBackColor);
        w.u8(quint8(s.cursor));
    }
    w.uvar(sheet.paraStyles.size());
    for (const TRVParaStyle& s : sheet.paraStyles) {
        w.str(s.name);
        w.u8(quint8(s.alignment));
        w.svar(s.leftIndent);
        w.color(s.backColor);
        w.u8(s.standard ? kStandard : 0);
    }
    w.uvar(sheet.listStyles.size());
    for (const TRVListStyle& s : sheet.listStyles) {
        w.str(s.name);
        w.u8(s.standard ? kStandard : 0);
        w.uvar(s.levels.size());
        for (const TRVListLevel& l : s.levels) {
            w.u8(quint8(l.type));
            w.str(l.markerFont);
            w.svar(l.markerSize);
            w.str(l.markerText);
            w.svar(l.firstIndent);
            w.svar(l.leftIndent);
            w.svar(l.startFrom);
        }
    }
}

// Mirrors writeSheet field by field. The reader remembers a failure, so the loops just stop on it
// and the single check after them decides; a half-read entry may be in the sheet by then, but the
// caller discards it.
bool readSheet(Reader& r, TRVStyle& sheet) {
    sheet.textStyles.clear();
    sheet.paraStyles.clear();
    sheet.listStyles.clear();
    int n = r.count();
    for (int i = 0; i < n && r.ok(); ++i) {
        TRVTextStyle s;
        s.name = r.str();
        s.fontName = r.str();
        s.size = r.sint();
        s.color = r.color();
        s.backColor = r.color();
        quint8 f = r.u8();
        s.bold = f & kBold;
        s.italic = f & kItalic;
        s.underline = f & kUnderline;
        s.strikeOut = f & kStrike;
        s.charset = r.u8();
        quint8 flags = r.u8();
        s.unicode = flags & kUnicode;
        s.hyperlink = flags & kHyperlink;
        s.standard = flags & kStandard;
        s.hoverColor = r.color();
        s.hoverBackColor = r.color();
        quint8 cursor = r.u8();
        // Enumeration values outside the known range fall back to a default here and below, so an
        // odd value does not reject the document.
        s.cursor = cursor == 1 ? TRVCursorKind::Help : TRVCursorKind::Default;
        sheet.textStyles.push_back(std::move(s));
    }
    n = r.count();
    for (int i = 0; i < n && r.ok(); ++i) {
        TRVParaStyle s;
        s.name = r.str();
        quint8 a = r.u8();
        // The cast is made only for 0 to 3; a stored 9 gives Left.
        s.alignment = a <= 3 ? TRVAlignment(a) : TRVAlignment::Left;
        s.leftIndent = r.sint();
        s.backColor = r.color();
        s.standard = r.u8() & kStandard;
        sheet.paraStyles.push_back(std::move(s));
    }
    n = r.count();
    for (int i = 0; i < n && r.ok(); ++i) {
        TRVListStyle s;
        s.name = r.str();
        s.standard = r.u8() & kStandard;
        int levels = r.count();
        for (int k = 0; k < levels && r.ok(); ++k) {
            TRVListLevel l;
            quint8 t = r.u8();
            l.type = t <= 5 ? TRVListType(t) : TRVListType::Bullet;
            l.markerFont = r.str();
            l.markerSize = r.sint();
            l.markerText = r.str();
            l.firstIndent = r.sint();
            l.leftIndent = r.sint();
            l.startFrom = r.sint();
            s.levels.push_back(std::move(l));
        }
        sheet.listStyles.push_back(std::move(s));
    }
    if (!r.ok())
        return false;
    // A stream without a sheet falls back on the initial one.
    if (sheet.textStyles.empty() || sheet.paraStyles.empty()) {
        TRVStyle initial;
        if (sheet.textStyles.empty())
            sheet.textStyles = initial.textStyles;
        if (sheet.paraStyles.empty())
            sheet.paraStyles = initial.paraStyles;
    }
    return true;
}

// Declared ahead because writeTable and writeDoc call each other for tables inside cells.
void writeDoc(Writer& w, const RVDocModel& doc);

// The checkpoint is announced by a bit in the kind byte, but its name and tag follow after the
// item's own fields.
void writeItem(Writer& w, const RVItem& item, const RVCheckpoint* cp) {
    w.u8(quint8(item.kind) | (cp ? kItemCheckpoint : 0));
    switch (item.kind) {
        case RVItem::Kind::Text:
            // The number is stored unsigned, so a negative one, which would turn into a huge
            // value, is written as 0.
            w.uvar(quint64(std::max(0, item.text.style)));
            w.str(item.text.text);
            w.str(item.text.tag);
            break;
        case RVItem::Kind::Picture:
            w.bytes(item.picture.format);
            w.str(item.picture.name);
            w.u8(quint8(item.picture.vAlign));
            w.uvar(quint64(std::max(0, item.picture.width)));
            w.uvar(quint64(std::max(0, item.picture.height)));
            w.bytes(item.picture.data);
            break;
        case RVItem::Kind::Line:
            w.uvar(quint64(std::max(0, item.line.width)));
            w.u8(quint8(item.line.style));
            w.color(item.line.color);
            break;
    }
    if (cp) {
        w.str(cp->name);
        w.str(cp->tag);
    }
}

// The dimensions come first, since readTable checks the cells against them. Each cell's content is
// a complete nested document.
void writeTable(Writer& w, const RVTable& t) {
    w.uvar(quint64(t.rows));
    w.uvar(quint64(t.cols));
    w.u8(quint8(t.borders.borderStyle));
    w.uvar(quint64(t.borders.borderWidth));
    w.uvar(quint64(t.borders.cellBorderWidth));
    w.uvar(quint64(t.borders.vRuleWidth));
    w.uvar(quint64(t.borders.hRuleWidth));
    w.color(t.borders.borderColor);
    w.uvar(t.cells.size());
    for (const RVCell& c : t.cells) {
        w.uvar(quint64(c.row));
        w.uvar(quint64(c.col));
        w.uvar(quint64(c.rowSpan));
        w.uvar(quint64(c.colSpan));
        writeDoc(w, c.content);
    }
}

void writeDoc(Writer& w, const RVDocModel& doc) {
    w.uvar(doc.blocks.size());
    for (const RVBlock& b : doc.blocks) {
        if (b.isTable()) {
            // The byte in front of each block tells its kind: 1 for a table, 0 for a paragraph.
            w.u8(1);
            writeTable(w, *b.table);
            continue;
        }
        const RVParagraph& p = b.para;
        w.u8(0);
        w.uvar(quint64(std::max(0, p.paraStyle)));
        // A negative list style means no list; the flag is then clear and neither style nor level
        // is stored.
        w.u8(p.listStyle >= 0 ? kParaList : 0);
        if (p.listStyle >= 0) {
            w.uvar(quint64(p.listStyle));
            w.uvar(quint64(std::max(0, p.listLevel)));
        }
        w.uvar(p.items.size());
        for (size_t i = 0; i < p.items.size(); ++i)
            writeItem(w, p.items[i], p.checkpointOf(i));
    }
}

// Reads the blocks against a sheet that is already complete. It keeps references to the reader and
// the sheet, so both must outlive it, and one instance serves one document because the cell total
// is kept across its tables.
class DocReader {
  public:
    DocReader(Reader& r, const TRVStyle& sheet, int version) : r_(r), sheet_(sheet), version_(version) {}

    // Calls itself through readTable for the content of cells. False means the whole stream is
    // given up, and what doc holds by then is incomplete.
    bool readDoc(RVDocModel& doc, int depth) {
        if (depth > kMaxDepth)
            return fail();
        int n = r_.count();
        // Only the room taken ahead is capped; a document with more blocks still loads and grows
        // as it is read.
        doc.blocks.reserve(std::min(n, kReserveLimit));
        for (int i = 0; i < n && r_.ok(); ++i) {
            quint8 kind = r_.u8();
            RVBlock block;
            if (kind == 0) {
                if (!readParagraph(block.para))
                    return false;
            } else if (kind == 1) {
                block.table = std::make_shared<RVTable>();
                if (!readTable(*block.table, depth))
                    return false;
            } else {
                return fail();
            }
            doc.blocks.push_back(std::move(block));
        }
        return r_.ok();
    }

    // The stream declared more table cells than a document may hold.
    bool tooManyCells() const { return tooManyCells_; }

  private:
    // Marks the reader as failed too, so that enclosing loops that test ok() stop as well.
    bool fail() {
        r_.fail();
        return false;
    }

    // With five styles in the sheet, number 7 becomes 0.
    int textStyle(int no) const { return no < int(sheet_.textStyles.size()) ? no : 0; }

    bool readParagraph(RVParagraph& p) {
        p.paraStyle = r_.uint();
        if (p.paraStyle >= int(sheet_.paraStyles.size()))
            p.paraStyle = 0;
        quint8 flags = r_.u8();
        // Version 1 may have the paragraph checkpoint bit, later versions may not. An unknown bit
        // could announce fields this code would misread, so it rejects the stream.
        const quint8 known = version_ < kFirstItemCheckpointVersion ? kParaList | kParaCheckpoint : kParaList;
        if (flags & ~known)
            return fail();
        if (flags & kParaList) {
            p.listStyle = r_.uint();
            p.listLevel = r_.uint();
            // An unknown list style falls back to the first one, or to no list when the sheet has
            // none. The level is checked afterwards, against the list finally chosen.
            if (p.listStyle >= int(sheet_.listStyles.size()))
                p.listStyle = sheet_.listStyles.empty() ? -1 : 0;
            if (p.listStyle < 0) {
                p.listLevel = 0;
            } else {
                int levels = int(sheet_.listStyles[p.listStyle].levels.size());
                if (p.listLevel >= levels)
                    p.listLevel = 0;
            }
        }
        std::optional<RVCheckpoint> paraCheckpoint;
        // Stored between the paragraph's own fields and its items, so it has to be read here
        // although it is placed only after the loop.
        if (flags & kParaCheckpoint)
            paraCheckpoint = readCheckpoint();
        int n = r_.count();
        p.items.reserve(std::min(n, kReserveLimit));
        for (int i = 0; i < n && r_.ok(); ++i) {
            RVItem item;
            quint8 kind = r_.u8();
            // In version 1 the high bit has no meaning, so it stays in the kind and the item is
            // refused as unknown.
            const bool hasCheckpoint = version_ >= kFirstItemCheckpointVersion && (kind & kItemCheckpoint);
            if (hasCheckpoint)
                kind &= ~kItemCheckpoint;
            bool readable = true;
            if (kind == 0) {
                item.kind = RVItem::Kind::Text;
                item.text.style = textStyle(r_.uint());
                item.text.text = r_.str();
                item.text.tag = r_.str();
            } else if (kind == 1) {
                item.kind = RVItem::Kind::Picture;
                item.picture.format = r_.bytes();
                item.picture.name = r_.str();
                quint8 a = r_.u8();
                item.picture.vAlign = a <= 3 ? TRVVAlign(a) : TRVVAlign::Baseline;
                item.picture.width = r_.uint();
                item.picture.height = r_.uint();
                item.picture.data = r_.bytes();
                // The probe is skipped once the reader has failed, as the data is incomplete then
                // and the loop ends anyway.
                readable = !r_.ok() || readablePicture(item.picture.data);
            } else if (kind == 2) {
                item.kind = RVItem::Kind::Line;
                item.line.width = r_.uint();
                quint8 s = r_.u8();
                item.line.style = s <= 2 ? TRVLineStyle(s) : TRVLineStyle::Solid;
                item.line.color = r_.color();
            } else {
                return fail();
            }
            // Read even for a picture that will be dropped, because its bytes must be consumed to
            // reach the next item.
            if (hasCheckpoint)
                item.checkpoint = readCheckpoint();
            if (readable)  // a picture format we cannot read is skipped, with its checkpoint
                p.items.push_back(std::move(item));
        }
        // Version 1 kept the checkpoint on the paragraph: it goes to the first item.
        if (paraCheckpoint && r_.ok()) {
            // A paragraph without items gets an empty text to carry the checkpoint. If the leading
            // picture was skipped, the checkpoint goes to the first item that remains.
            if (p.items.empty())
                p.items.push_back(RVItem::makeText(QString()));
            if (!p.items.front().checkpoint)
                p.items.front().checkpoint = std::move(paraCheckpoint);
        }
        return r_.ok();
    }

    RVCheckpoint readCheckpoint() {
        RVCheckpoint cp;
        cp.name = r_.str();
        cp.tag = r_.str();
        return cp;
    }

    // Asks whether an image handler accepts the data, without decoding the whole picture.
    static bool readablePicture(const QByteArray& data) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        return reader.canRead();
    }

    bool readTable(RVTable& t, int depth) {
        // Two initialisers in one declaration run from left to right, so rows is read before cols,
        // as it was written.
        quint64 rows = r_.uvar(), cols = r_.uvar();
        if (!r_.ok())
            return fail();
        // Each side is checked alone first, which keeps the product from overflowing. cells_ adds
        // up over all tables, nested ones included, so the limit holds for the document and not
        // per table.
        if (rows > quint64(kMaxTableCells) || cols > quint64(kMaxTableCells) ||
            (cells_ += rows * cols) > quint64(kMaxTableCells)) {
            // Lets read() report this case with its own message in place of the general one for
            // damage.
            tooManyCells_ = true;
            return fail();
        }
        t.rows = int(rows);
        t.cols = int(cols);
        quint8 style = r_.u8();
        t.borders.borderStyle = style <= 3 ? TRVBorderStyle(style) : TRVBorderStyle::Flat;
        t.borders.borderWidth = r_.uint();
        t.borders.cellBorderWidth = r_.uint();
        t.borders.vRuleWidth = r_.uint();
        t.borders.hRuleWidth = r_.uint();
        t.borders.borderColor = r_.color();
        int n = r_.count();
        // Grid positions taken so far. A 2 by 2 cell at (0, 0) takes (1, 1) as well, so another
        // cell starting there fails. Positions that no cell covers are accepted.
        std::set<std::pair<int, int>> covered;
        for (int i = 0; i < n && r_.ok(); ++i) {
            RVCell c;
            c.row = r_.uint();
            c.col = r_.uint();
            c.rowSpan = r_.uint();
            c.colSpan = r_.uint();
            // A cell has to cover at least one position and lie within the grid; this is checked
            // before its content is read.
            if (!r_.ok() || c.rowSpan < 1 || c.colSpan < 1 || c.row + c.rowSpan > t.rows ||
                c.col + c.colSpan > t.cols)
                return fail();
            for (int rr = c.row; rr < c.row + c.rowSpan; ++rr) {
                for (int cc = c.col; cc < c.col + c.colSpan; ++cc) {
                    if (!covered.insert({rr, cc}).second)
                        return fail();  // overlapping cells
                }
            }
            // The depth grows by one for each table, which is what kMaxDepth is held against.
            if (!readDoc(c.content, depth + 1))
                return false;
            t.cells.push_back(std::move(c));
        }
        return r_.ok();
    }

    Reader& r_;
    const TRVStyle& sheet_;
    const int version_;
    quint64 cells_ = 0;  // table cell positions read so far
    bool tooManyCells_ = false;
};

}  // namespace

namespace RVStream {

// The size is tested first so that the comparison stays within a shorter array.
bool looksNative(const QByteArray& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.constData(), kMagic, 4) == 0;
}

// The version is stored low byte first, and two zero bytes fill the header up to eight.
QByteArray write(const TRVStyle& sheet, const RVDocModel& doc) {
    Writer w;
    w.out.append(kMagic, 4);
    w.u8(quint8(kVersion & 0xFF));
    w.u8(quint8(kVersion >> 8));
    w.u8(0);
    w.u8(0);
    writeSheet(w, sheet);
    writeDoc(w, doc);
    return w.out;
}

bool read(const QByteArray& bytes, TRVStyle& sheet, RVDocModel& doc, QString* error) {
    auto failWith = [&](const char* message) {
        if (error)
            *error = QString::fromLatin1(message);
        return false;
    };
    // An empty stream counts as a new document and succeeds with the initial styles.
    if (bytes.isEmpty()) {
        sheet.resetToInitial();
        doc = RVDocModel{};
        return true;
    }
    // The full header must be present, since the version bytes and the offset of 8 below rely on
    // it.
    if (!looksNative(bytes) || bytes.size() < 8)
        return failWith("Not a Scrivora document");
    // Bytes 2 and 0 give version 2. The two bytes after them are skipped without a check.
    int version = quint8(bytes[4]) | (quint8(bytes[5]) << 8);
    if (version < 1 || version > kVersion)
        return failWith("Unsupported document version");
    Reader r(bytes.constData() + 8, bytes.size() - 8);
    TRVStyle newSheet;
    if (!readSheet(r, newSheet))
        return failWith("Damaged document: style sheet");
    // The new sheet has to be complete by now, as the document reader resolves style numbers
    // against it.
    RVDocModel newDoc;
    DocReader docReader(r, newSheet, version);
    if (!docReader.readDoc(newDoc, 0))
        return failWith(docReader.tooManyCells() ? kTooManyTableCells : "Damaged document: items");
    // Both parts were read in full, so replacing the caller's objects can no longer leave one new
    // and one old.
    sheet = std::move(newSheet);
    doc = std::move(newDoc);
    return true;
}

bool write(QIODevice& device, const TRVStyle& sheet, const RVDocModel& doc) {
    QByteArray bytes = write(sheet, doc);
    // A device may take fewer bytes than offered or return -1; both count as failure.
    return device.write(bytes) == bytes.size();
}

// Takes everything from the device's current position to its end, so the document has to be the
// last thing in it.
bool read(QIODevice& device, TRVStyle& sheet, RVDocModel& doc, QString* error) {
    return read(device.readAll(), sheet, doc, error);
}

bool write(std::ostream& out, const TRVStyle& sheet, const RVDocModel& doc) {
    QByteArray bytes = write(sheet, doc);
    out.write(bytes.constData(), bytes.size());
    // The stream's state also reflects errors from before this call, so the result is true only
    // for a stream still in order.
    return bool(out);
}

bool read(std::istream& in, TRVStyle& sheet, RVDocModel& doc, QString* error) {
    // The iterators copy bytes as they are, white space included. The extra parentheses keep the
    // line from being parsed as a function declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is passed along because the data may contain zero bytes, which would otherwise end
    // it early.
    return read(QByteArray(all.data(), qsizetype(all.size())), sheet, doc, error);
}

}  // namespace RVStream
