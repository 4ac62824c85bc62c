// Reads Rich Text Format: fonts, colours, bold, italic, underline, strike-out, sizes,
// highlight, paragraphs with alignment and indent, simple lists, hyperlink fields,
// pictures, tables, and the \uN and \'hh escapes.
#include <QBuffer>
#include <QImage>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "platform/richedit/RVRtf.h"
#include "platform/richedit/RVRtfTable.h"

namespace {

// run() counts its base state too, so 199 groups may be open at once and the 200th nested brace
// fails the read.
constexpr int kMaxGroupDepth = 200;

// Says where the bytes and control words of a group go. A nested group inherits the value, so
// everything inside a Skip group is dropped with it. The two list destinations collect no
// characters; their control words alone matter.
enum class Dest { Text, Skip, FontTable, ColorTable, Pict, FieldInst, ListTable, ListOverride, Bookmark };

// The defaults are what \plain returns to. Font -1 means none was chosen and commitRun falls back
// to the \deff font; 24 half points are 12 points; colour index 0 makes colorAt return its
// fallback.
struct CharProps {
    int font = -1;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int fg = 0, bg = 0;
};

// Stays in force from one paragraph to the next until \pard resets it. finishParagraph reads it
// when the paragraph ends, so the values at its end count.
struct ParaProps {
    TRVAlignment align = TRVAlignment::Left;
    int leftTwips = 0;
    bool inTable = false;
    int list = 0;  // \ls number, 0 none
};

// Copied at every opening brace and dropped at the closing one, which is how formatting set inside
// a group ends with it. isField is the exception: run() clears it in the copy, so it marks just
// the group that holds \field itself.
struct State {
    Dest dest = Dest::Text;
    CharProps ch;
    ParaProps para;
    int uc = 1;
    QString tag;  // hyperlink target of the text in this group
    bool isField = false;
};

using RowCell = RVRtfCell;

// Gives a name for QStringDecoder, such as windows-1252 for 1252. Where Qt has no decoder of that
// name, flushText reads the bytes as Latin-1.
QString decoderName(int codepage) {
    switch (codepage) {
        case 936:
            return QStringLiteral("GBK");
        case 950:
            return QStringLiteral("Big5");
        case 932:
            return QStringLiteral("Shift_JIS");
        case 949:
            return QStringLiteral("EUC-KR");
        case 65001:
            return QStringLiteral("UTF-8");
        default:
            return QStringLiteral("windows-%1").arg(codepage);
    }
}

// 0 means the charset decides nothing, and currentCodepage then uses the code page of the
// document. For example \fcharset134 gives 936, which decoderName turns into GBK.
int codepageOfCharset(int charset) {
    switch (charset) {
        case 134:
            return 936;
        case 136:
            return 950;
        case 128:
            return 932;
        case 129:
            return 949;
        case 0:
            return 1252;
        default:
            return 0;
    }
}

// Text passes through several stages: byte() gathers raw bytes in pending_, flushText decodes
// them, character() sends them to the current destination, commitRun turns a run into an item of
// para_, and finishParagraph moves para_ to the document or to cellContent_. Table content goes on
// through rowCells_ and rows_ until finishTable adds one block. Each stage must be emptied before
// the state it depends on changes, which is why so many methods begin by flushing.
class RtfReader {
  public:
    RtfReader(TRVStyle& sheet, RVDocModel& doc) : sheet_(sheet), doc_(doc) {}

    // Meant for one input per reader: nothing here resets the collecting members, so a second run
    // would start with the leftovers of the first.
    bool run(const QByteArray& in, QString* error) {
        p_ = in.constData();
        end_ = p_ + in.size();
        if (!RVRtf::looksLikeRtf(in))
            return fail(error, "Not RTF");
        // This base state lies below the outermost group of the input, so st() has something to
        // return before the first brace.
        states_.push_back(State{});
        while (p_ < end_) {
            char c = *p_++;
            if (c == '{') {
                // Must come before the push or pop: the waiting bytes belong to the font and
                // destination of the group they were read in.
                flushText();
                if (states_.size() >= kMaxGroupDepth)
                    return fail(error, "RTF nested too deeply");
                State s = states_.back();
                s.isField = false;
                states_.push_back(s);
                // A star counts for the first control word of its own group, so one left over from
                // outside must not reach the new group.
                pendingStar_ = false;
            } else if (c == '}') {
                flushText();
                endGroup();
                if (states_.empty())
                    break;
            } else if (c == '\\') {
                controlWord();
            } else if (c == '\r' || c == '\n') {
                // Bare line ends merely wrap the RTF source; a line break in the text comes as
                // \line or \par.
                continue;
            } else {
                byte(quint8(c));
            }
        }
        if (states_.empty())
            states_.push_back(State{});  // more closing braces than opening ones
        // Each step feeds the next: decoded bytes complete the last run, the run completes a
        // paragraph that had no \par, and a table still open is added last. Passing false avoids
        // an extra empty paragraph after a final \par.
        flushText();
        finishParagraph(false);
        finishTable();
        return true;
    }

  private:
    static bool fail(QString* error, const char* message) {
        if (error)
            *error = QString::fromLatin1(message);
        return false;
    }

    State& st() { return states_.back(); }

    void endGroup() {
        if (states_.size() <= 1) {
            states_.clear();
            return;
        }
        // The state is popped first, so that whatever the group collected is handed to the
        // enclosing group.
        State done = states_.back();
        states_.pop_back();
        if (done.dest == Dest::Pict)
            finishPicture();
        if (done.dest == Dest::FieldInst) {
            // HYPERLINK "target" gives the enclosing field its target.
            QString inst = fieldInst_.trimmed();
            // Inner groups inherit FieldInst, so this can run more than once for one field.
            // fieldInst_ keeps growing until the next \fldinst, so the last pass sees the whole
            // instruction and its target replaces earlier ones.
            if (inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
                int a = inst.indexOf(QLatin1Char('"'));
                int b = inst.lastIndexOf(QLatin1Char('"'));
                // In HYPERLINK "a.htm" the quotes are at 10 and 16, so mid(11, 5) gives a.htm.
                // Without a pair of quotes, everything after the nine letters of HYPERLINK is the
                // target.
                QString target = a >= 0 && b > a ? inst.mid(a + 1, b - a - 1) : inst.mid(9).trimmed();
                // The nearest field outwards gets the tag. Its result group opens later and copies
                // the tag with the rest of the state, so the instruction has to come before the
                // result.
                for (auto it = states_.rbegin(); it != states_.rend(); ++it) {
                    if (it->isField) {
                        it->tag = target;
                        break;
                    }
                }
            }
        }
        if (done.dest == Dest::Bookmark && !bookmark_.isEmpty()) {
            // Bookmarks whose names begin with an underscore are dropped. A second bookmark before
            // the next item replaces the first, as there is one slot.
            if (!bookmark_.startsWith(QLatin1Char('_')))
                pendingCheckpoint_ = bookmark_;
            bookmark_.clear();
        }
        // Ends a font entry whose name had no closing semicolon, so that later characters are not
        // added to it.
        if (done.dest == Dest::FontTable && fontNo_ >= 0)
            fontNo_ = -1;
    }

    // Starts just after the backslash. A word is letters, an optional minus sign and digits, so
    // \li-720 arrives in handleWord as li with -720.
    void controlWord() {
        if (p_ >= end_)
            return;
        char c = *p_;
        if (!isalpha(quint8(c))) {
            ++p_;
            controlSymbol(c);
            return;
        }
        const char* start = p_;
        while (p_ < end_ && isalpha(quint8(*p_)))
            ++p_;
        QByteArray word(start, p_ - start);
        bool hasParam = false;
        int param = 0;
        bool neg = false;
        if (p_ < end_ && *p_ == '-') {
            neg = true;
            ++p_;
        }
        long long value = 0;
        while (p_ < end_ && isdigit(quint8(*p_))) {
            hasParam = true;
            // Further digits are consumed but no longer counted. The value therefore stays at or
            // below 999999999 and fits an int with either sign.
            if (value < 100000000)
                value = value * 10 + (*p_ - '0');
            ++p_;
        }
        param = int(neg ? -value : value);
        // One space ends the word and is not text; a second space would be.
        if (p_ < end_ && *p_ == ' ')
            ++p_;
        handleWord(word, hasParam, param);
    }

    void controlSymbol(char c) {
        switch (c) {
            case '\'': {
                if (end_ - p_ < 2)
                    return;
                bool ok = false;
                // Two hex digits make one byte in the current code page, not a character: \'c4\'e3
                // reaches pending_ as two bytes that are decoded together. Digits that are not hex
                // are passed over.
                int v = QByteArray(p_, 2).toInt(&ok, 16);
                p_ += 2;
                if (ok)
                    byte(quint8(v));
                return;
            }
            case '*':
                pendingStar_ = true;
                return;
            case '~':
                // character() bypasses pending_, so the bytes already waiting must be decoded
                // first or the text would change order.
                flushText();
                character(QChar(0xA0));
                return;
            case '_':
                flushText();
                character(QChar(0x2011));
                return;
            // An optional hyphen leaves nothing in the text.
            case '-':
                return;
            // A backslash before a line end counts as \par.
            case '\r':
            case '\n':
                flushText();
                if (st().dest == Dest::Text)
                    finishParagraph(true);
                return;
            default:
                byte(quint8(c));  // \\ \{ \}
                return;
        }
    }

    void handleWord(const QByteArray& w, bool hasParam, int n) {
        State& s = st();
        if (s.dest == Dest::Skip)
            return;
        // Taken and cleared at once, so the star applies to this word and not to the next.
        bool star = pendingStar_;
        pendingStar_ = false;
        // The lead byte of a double-byte character may stand before a control word and its
        // trail byte after it (\'c4\b0\'e3): the lead byte waits for its trail.
        flushText(true);
        skip_ = 0;  // a control word ends the skipping after \u
        if (w == "u") {
            // No lead byte is held back here: a Unicode character follows, so a trail byte can no
            // longer come.
            flushText();
            character(QChar(ushort(n < 0 ? n + 65536 : n)));
            skip_ = s.uc;
            return;
        }
        if (w == "uc") {
            // Kept in the state, so the count returns to its former value when the group closes.
            s.uc = std::clamp(n, 0, 10);
        } else if (w == "ansicpg") {
            codepage_ = n;
        } else if (w == "deff") {
            defaultFont_ = n;
        } else if (w == "fonttbl") {
            s.dest = Dest::FontTable;
        } else if (w == "colortbl") {
            s.dest = Dest::ColorTable;
            colorComponents_ = QColor(0, 0, 0);
            colorSet_ = false;
        } else if (w == "listtable") {
            s.dest = Dest::ListTable;
        } else if (w == "listoverridetable") {
            s.dest = Dest::ListOverride;
        } else if (w == "pict") {
            s.dest = Dest::Pict;
            pict_ = PictState{};
        } else if (w == "field") {
            s.isField = true;
        } else if (w == "fldinst") {
            s.dest = Dest::FieldInst;
            fieldInst_.clear();
        } else if (w == "shppict") {
            // the picture inside is read; its \nonshppict twin is skipped
        } else if (w == "fldrslt") {
            s.dest = Dest::Text;
        } else if (w == "bkmkstart") {
            commitRun();  // the bookmark marks the item that follows it
            s.dest = Dest::Bookmark;
            bookmark_.clear();
        } else if (star) {
            // Destinations the reader knows are matched above, so a starred \fldinst or \listtable
            // is still read. Any other starred word makes the whole group skipped.
            s.dest = Dest::Skip;
        } else if (s.dest == Dest::FontTable) {
            fontTableWord(w, n);
        } else if (s.dest == Dest::ColorTable) {
            if (w == "red" || w == "green" || w == "blue") {
                colorSet_ = true;
                int v = std::clamp(n, 0, 255);
                if (w == "red")
                    colorComponents_.setRed(v);
                else if (w == "green")
                    colorComponents_.setGreen(v);
                else
                    colorComponents_.setBlue(v);
            }
        } else if (s.dest == Dest::ListTable) {
            // The first level of a list decides its format; levelSeen_ shuts out the deeper levels
            // until the next \list.
            if (w == "levelnfc" && !levelSeen_) {
                pendingNfc_ = n;
                levelSeen_ = true;
            } else if (w == "listid") {
                // Stores the format found so far, so the levels have to stand before \listid
                // within the list.
                listNfc_[n] = pendingNfc_;
            } else if (w == "list") {
                levelSeen_ = false;
                pendingNfc_ = 0;
            }
        } else if (s.dest == Dest::ListOverride) {
            // Pairs the two numbers, \listid first: \listid7 followed by \ls1 sets lsToList_[1] to
            // 7, and finishParagraph then looks up listNfc_[7].
            if (w == "listid")
                overrideList_ = n;
            else if (w == "ls")
                lsToList_[n] = overrideList_;
        } else if (s.dest == Dest::Pict) {
            pictWord(w, n);
        } else if (s.dest == Dest::Text) {
            textWord(w, hasParam, n);
        }
    }

    void fontTableWord(const QByteArray& w, int n) {
        if (w == "f") {
            fontNo_ = n;
            // A font number defined again starts a new name instead of extending the old one.
            fontNames_[n].clear();
        } else if (w == "fcharset" && fontNo_ >= 0) {
            fontCharsets_[fontNo_] = n;
        }
    }

    struct PictState {
        QByteArray hex;
        QByteArray format;
        int picw = 0, pich = 0, wgoal = 0, hgoal = 0;
    } pict_;

    void pictWord(const QByteArray& w, int n) {
        if (w == "jpegblip")
            pict_.format = "jpg";
        else if (w == "pngblip")
            pict_.format = "png";
        else if (w == "picw")
            pict_.picw = n;
        else if (w == "pich")
            pict_.pich = n;
        else if (w == "picwgoal")
            pict_.wgoal = n;
        else if (w == "pichgoal")
            pict_.hgoal = n;
    }

    // Called when a picture group closes. JPEG and PNG data is kept byte for byte, and decoding it
    // serves as a check and gives the size; data of no declared kind that Qt can still read is
    // stored as PNG.
    void finishPicture() {
        RVPicture pic;
        pic.data = QByteArray::fromHex(pict_.hex);
        QImage image = QImage::fromData(pic.data);
        if (image.isNull())
            return;  // a picture kind we cannot read is skipped
        pic.format = pict_.format.isEmpty() ? QByteArray("png") : pict_.format;
        if (pict_.format.isEmpty()) {
            pic.data.clear();
            QBuffer buffer(&pic.data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        // Goal sizes are in twips, 1440 to the inch; dividing by 15 gives pixels at 96 to the
        // inch, so 3000 twips become 200. Without a goal size the image's own pixels count.
        pic.width = pict_.wgoal > 0 ? pict_.wgoal / 15 : image.width();
        pic.height = pict_.hgoal > 0 ? pict_.hgoal / 15 : image.height();
        RVItem item;
        item.kind = RVItem::Kind::Picture;
        item.picture = pic;
        addItem(std::move(item));
    }

    // A pending bookmark becomes the checkpoint of the next item.
    void addItem(RVItem item) {
        if (pendingCheckpoint_) {
            item.checkpoint = RVCheckpoint{*pendingCheckpoint_, QString()};
            pendingCheckpoint_.reset();
        }
        para_.items.push_back(std::move(item));
    }

    void textWord(const QByteArray& w, bool hasParam, int n) {
        State& s = st();
        CharProps& c = s.ch;
        // A switch without a number turns on: \b and \b1 start bold, \b0 ends it.
        bool on = !hasParam || n != 0;
        if (w == "par") {
            finishParagraph(true);
        } else if (w == "line") {
            character(QChar::LineSeparator);
        } else if (w == "tab") {
            character(QLatin1Char('\t'));
        } else if (w == "pard") {
            // Also clears inTable and list, so a paragraph after \pard is outside the table until
            // \intbl comes again.
            s.para = ParaProps{};
        } else if (w == "plain") {
            // The hyperlink tag is not part of CharProps, so link text stays a link after \plain.
            c = CharProps{};
        } else if (w == "b") {
            c.bold = on;
        } else if (w == "i") {
            c.italic = on;
        } else if (w == "ul") {
            c.underline = on;
        } else if (w == "ulnone") {
            c.underline = false;
        } else if (w == "strike") {
            c.strike = on;
        } else if (w == "f") {
            c.font = n;
        } else if (w == "fs") {
            c.halfPoints = std::clamp(n, 2, 3276);
        } else if (w == "cf") {
            c.fg = n;
        } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
            c.bg = n;
        } else if (w == "ql") {
            s.para.align = TRVAlignment::Left;
        } else if (w == "qr") {
            s.para.align = TRVAlignment::Right;
        } else if (w == "qc") {
            s.para.align = TRVAlignment::Center;
        } else if (w == "qj") {
            s.para.align = TRVAlignment::Justify;
        } else if (w == "li") {
            s.para.leftTwips = n;
        } else if (w == "ls") {
            s.para.list = n;
        } else if (w == "intbl") {
            s.para.inTable = true;
        } else if (w == "cell" || w == "nestcell") {
            // Passing false keeps a cell whose text already ended in \par from gaining an empty
            // paragraph. \nestcell ends just the paragraph, so the cells of a nested table become
            // paragraphs of the outer cell.
            finishParagraph(false);
            if (w == "cell")
                finishCell();
        } else if (w == "row") {
            finishRow();
        } else if (w == "trowd") {
            // \row leaves the definitions in place, so a following row without its own \trowd uses
            // them again.
            rowDefs_.clear();
            nextCell_ = RowCell{};
        } else if (w == "clvmgf") {
            nextCell_.vFirst = true;
        } else if (w == "clvmrg") {
            nextCell_.vCont = true;
        } else if (w == "clmgf") {
            nextCell_.hFirst = true;
        } else if (w == "clmrg") {
            nextCell_.hCont = true;
        } else if (w == "cellx") {
            // \cellx closes a cell definition: the merge words before it belong to this cell, and
            // the next one starts clean.
            nextCell_.right = n;
            rowDefs_.push_back(nextCell_);
            nextCell_ = RowCell{};
        } else if (w == "info" || w == "stylesheet" || w == "header" || w == "footer" || w == "headerl" ||
                   w == "headerr" || w == "footerl" || w == "footerr" || w == "listtext" || w == "pntext" ||
                   w == "pntxta" || w == "pntxtb" || w == "object" || w == "nonshppict" || w == "footnote" ||
                   w == "themedata" || w == "colorschememapping" || w == "xmlnstbl" ||
                   w == "nesttableprops" || w == "nonesttables") {
            s.dest = Dest::Skip;
        }
    }

    void byte(quint8 b) {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        State& s = st();
        switch (s.dest) {
            case Dest::Text:
            case Dest::FieldInst:
            case Dest::Bookmark:
            case Dest::FontTable:
                pending_.append(char(b));
                break;
            case Dest::ColorTable:
                if (b == ';') {
                    // An entry without components is stored as an invalid colour but still takes
                    // up an index. In a table that begins with a semicolon, the first real colour
                    // is therefore number 1, as \cf1 expects.
                    colors_.push_back(colorSet_ ? colorComponents_ : QColor());
                    colorComponents_ = QColor(0, 0, 0);
                    colorSet_ = false;
                }
                break;
            case Dest::Pict:
                // Spaces and other characters between the hex digits are left out.
                if (isxdigit(b))
                    pict_.hex.append(char(b));
                break;
            default:
                break;
        }
    }

    // The charset of the current font wins over \ansicpg, so each run of bytes must be flushed
    // before the font changes.
    int currentCodepage() const {
        auto it = fontCharsets_.find(states_.empty() ? -1 : states_.back().ch.font);
        if (it != fontCharsets_.end()) {
            int cp = codepageOfCharset(it->second);
            if (cp)
                return cp;
        }
        return codepage_;
    }

    // Whether `bytes` end in the lead byte of a double-byte character of the code page.
    static bool endsInLeadByte(const QByteArray& bytes, int codepage) {
        if (codepage != 936 && codepage != 950 && codepage != 949 && codepage != 932)
            return false;
        // The walk has to start at the front, because trail bytes can have the values of lead
        // bytes. In code page 936, c4 e3 is one whole character and gives false, while c4 e3 c4
        // leaves a lone lead byte and gives true.
        qsizetype i = 0;
        while (i < bytes.size()) {
            const quint8 b = quint8(bytes[i]);
            // In code page 932 the range A0 to DF holds single bytes, the half-width katakana; the
            // other three code pages use those values in pairs.
            const bool single = b < 0x81 || b == 0xFF || (codepage == 932 && b >= 0xA0 && b <= 0xDF);
            if (single)
                ++i;
            else if (i + 1 < bytes.size())
                i += 2;
            else
                return true;
        }
        return false;
    }

    void flushText(bool keepLeadByte = false) {
        if (pending_.isEmpty())
            return;
        QByteArray bytes;
        std::swap(bytes, pending_);
        if (keepLeadByte && endsInLeadByte(bytes, currentCodepage())) {
            // Put back into pending_, where the next byte joins it. The decoder below is made anew
            // for each call and could not remember half a character.
            pending_.append(bytes.back());
            bytes.chop(1);
            if (bytes.isEmpty())
                return;
        }
        QStringDecoder decoder(decoderName(currentCodepage()).toLatin1().constData());
        QString text = decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
        for (QChar ch : text)
            character(ch);
    }

    void character(QChar ch) {
        State& s = st();
        switch (s.dest) {
            case Dest::Text:
                // The character is added before the run is checked; if the formatting has changed,
                // commitRunBefore takes it off again and starts the new run with it.
                runText_ += ch;
                if (runState_.has_value() && !sameRun(s))
                    commitRunBefore(ch);
                // A copy of the state at the first character of the run, so the run keeps its
                // formatting even after its group has closed.
                if (!runState_)
                    runState_ = s;
                break;
            case Dest::FieldInst:
                fieldInst_ += ch;
                break;
            case Dest::Bookmark:
                bookmark_ += ch;
                break;
            case Dest::FontTable:
                if (fontNo_ >= 0) {
                    if (ch == QLatin1Char(';'))
                        fontNo_ = -1;  // the name is complete
                    else
                        fontNames_[fontNo_] += ch;
                }
                break;
            default:
                break;
        }
    }

    // Paragraph properties are left out, as they do not split a run. The tag is compared, so two
    // neighbouring links with different targets stay apart.
    bool sameRun(const State& s) const {
        const CharProps& a = runState_->ch;
        const CharProps& b = s.ch;
        return a.font == b.font && a.halfPoints == b.halfPoints && a.bold == b.bold && a.italic == b.italic &&
               a.underline == b.underline && a.strike == b.strike && a.fg == b.fg && a.bg == b.bg &&
               runState_->tag == s.tag;
    }

    // The last character belongs to a new run; everything before it closes the old one.
    void commitRunBefore(QChar ch) {
        runText_.chop(1);
        commitRun();
        runText_ = ch;
    }

    // Turns the collected run into a text item with a style from the sheet. Without text it just
    // forgets the run state, so calling it again does no harm.
    void commitRun() {
        if (runText_.isEmpty() || !runState_) {
            runState_.reset();
            return;
        }
        const CharProps& c = runState_->ch;
        TRVTextStyle style;
        int font = c.font >= 0 ? c.font : defaultFont_;
        auto fn = fontNames_.find(font);
        if (fn != fontNames_.end() && !fn->second.trimmed().isEmpty())
            style.fontName = fn->second.trimmed();
        // Whole points, rounded down: \fs24 gives 12 and \fs21 gives 10.
        style.size = std::max(1, c.halfPoints / 2);
        style.bold = c.bold;
        style.italic = c.italic;
        style.underline = c.underline;
        style.strikeOut = c.strike;
        style.color = colorAt(c.fg, QColor(0, 0, 0));
        style.backColor = colorAt(c.bg, QColor());
        if (!runState_->tag.isEmpty()) {
            style.hyperlink = true;
            style.cursor = TRVCursorKind::Help;
        }
        int no = sheet_.findOrAddTextStyle(style);
        RVItem item = RVItem::makeText(runText_, no, runState_->tag);
        // Runs that differ in CharProps can still end up with one style, as \fs20 and \fs21 do,
        // and are joined here into one item. A waiting bookmark prevents that, since its
        // checkpoint has to sit on an item of its own.
        if (!pendingCheckpoint_ && !para_.items.empty() && para_.items.back().kind == RVItem::Kind::Text &&
            para_.items.back().text.style == no && para_.items.back().text.tag == item.text.tag)
            para_.items.back().text.text += runText_;
        else
            addItem(std::move(item));
        runText_.clear();
        runState_.reset();
    }

    QColor colorAt(int index, const QColor& fallback) const {
        // Index 0, numbers outside the table and entries without components all give the fallback:
        // black for text, no colour for the background.
        if (index <= 0 || index >= int(colors_.size()) || !colors_[index].isValid())
            return fallback;
        return colors_[index];
    }

    void finishParagraph(bool explicitEnd) {
        commitRun();
        // With \par even an empty paragraph counts. Otherwise an empty one is dropped, unless a
        // bookmark still needs an item to sit on.
        if (!explicitEnd && para_.items.empty() && !pendingCheckpoint_)
            return;
        const ParaProps& pp = st().para;
        TRVParaStyle ps;
        ps.alignment = pp.align;
        ps.leftIndent = pp.list ? 0 : std::max(0, pp.leftTwips / 15);
        para_.paraStyle = sheet_.findOrAddParaStyle(ps);
        if (pp.list) {
            // Goes from the \ls number to the list id and on to its number format. If either step
            // finds nothing, 23 stands in and the paragraph gets bullets; formats other than 23
            // use the numbering template.
            int nfc = listNfc_.count(lsToList_[pp.list]) ? listNfc_[lsToList_[pp.list]] : 23;
            TRVListStyle list = nfc == 23 ? TRVStyle::bulletTemplate() : TRVStyle::numberingTemplate();
            para_.listStyle = sheet_.findOrAddListStyle(list);
        }
        // A paragraph needs at least one item. addItem also gives it the waiting bookmark, and the
        // step below then has nothing left to place.
        if (para_.items.empty())
            addItem(RVItem::makeText(QString(), 0));
        if (pendingCheckpoint_ && !para_.items.back().checkpoint)  // a bookmark after the last item
            para_.items.back().checkpoint = RVCheckpoint{*pendingCheckpoint_, QString()};
        pendingCheckpoint_.reset();
        if (pp.inTable) {
            cellContent_.addParagraph(para_);
        } else {
            // The first paragraph outside a table closes it, so the table lands in the document
            // before that paragraph. Rows with no such paragraph between them form one table.
            finishTable();
            doc_.addParagraph(para_);
        }
        para_ = RVParagraph{};
    }

    void finishCell() {
        RowCell cell;
        // Cells are matched to their \cellx definitions by position. Beyond the last definition a
        // cell is made 1440 twips wide, one inch: after a right edge at 4000 the next one is at
        // 5440.
        size_t index = rowCells_.size();
        if (index < rowDefs_.size())
            cell = rowDefs_[index];
        else
            cell.right = (rowCells_.empty() ? 0 : rowCells_.back().right) + 1440;
        cell.content = cellContent_;
        // A cell without content still gets one paragraph with an empty text item.
        if (cell.content.blocks.empty())
            cell.content.addParagraph(RVParagraph{{}, -1, 0, {RVItem::makeText(QString(), 0)}});
        cellContent_ = RVDocModel{};
        rowCells_.push_back(std::move(cell));
    }

    void finishRow() {
        // Content that no \cell closed becomes the last cell instead of being lost or moving into
        // the next row.
        if (!cellContent_.blocks.empty())
            finishCell();
        if (!rowCells_.empty())
            rows_.push_back(std::move(rowCells_));
        // The vector may have been moved from, so it is cleared to be surely empty for the next
        // row.
        rowCells_.clear();
    }

    // Turns the rows read so far into a table item.
    void finishTable() {
        // Takes in a row that the input left without \row.
        if (!rowCells_.empty() || !cellContent_.blocks.empty())
            finishRow();
        // The usual case, as this runs before every paragraph outside a table.
        if (rows_.empty())
            return;
        auto table = assembleRtfTable(rows_);
        rows_.clear();
        RVBlock block;
        block.table = table;
        doc_.blocks.push_back(std::move(block));
    }

    // Both belong to the caller and must outlive the reader.
    TRVStyle& sheet_;
    RVDocModel& doc_;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    std::vector<State> states_;
    bool pendingStar_ = false;
    int skip_ = 0;
    int codepage_ = 1252;
    int defaultFont_ = 0;
    // Bytes still in the code page of the file. They can be decoded correctly only while the font
    // they were read under is current.
    QByteArray pending_;
    std::map<int, QString> fontNames_;
    std::map<int, int> fontCharsets_;
    int fontNo_ = -1;
    std::vector<QColor> colors_;
    QColor colorComponents_;
    bool colorSet_ = false;
    std::map<int, int> listNfc_, lsToList_;
    int pendingNfc_ = 0, overrideList_ = 0;
    bool levelSeen_ = false;
    QString bookmark_;
    QString fieldInst_;
    std::optional<QString> pendingCheckpoint_;
    QString runText_;
    std::optional<State> runState_;
    RVParagraph para_;
    RVDocModel cellContent_;
    RowCell nextCell_;
    std::vector<RowCell> rowDefs_;
    std::vector<RowCell> rowCells_;
    std::vector<std::vector<RowCell>> rows_;
};

}  // namespace

namespace RVRtf {

// Reads into a fresh sheet and document and hands them over at the end, so a failed read leaves
// the caller's own untouched.
bool read(const QByteArray& rtf, TRVStyle& sheet, RVDocModel& doc, QString* error) {
    TRVStyle newSheet;
    newSheet.textStyles.clear();
    newSheet.paraStyles.clear();
    // Style 0 of each kind has to exist before reading starts: the empty text items the reader
    // puts into empty paragraphs and cells refer to text style 0.
    newSheet.textStyles.push_back(TRVTextStyle{});
    newSheet.paraStyles.push_back(TRVParaStyle{});
    RVDocModel newDoc;
    RtfReader reader(newSheet, newDoc);
    if (!reader.run(rtf, error))
        return false;
    // Checked on the finished document, before anything reaches the caller.
    if (newDoc.tableCells() > kMaxTableCells) {
        if (error)
            *error = QString::fromLatin1(kTooManyTableCells);
        return false;
    }
    sheet = std::move(newSheet);
    doc = std::move(newDoc);
    return true;
}

}  // namespace RVRtf
