/*
 * Turns lines into runs of one look, then writes them as RTF, with a control word wherever colour,
 * bold or italic differs from the text before. runsOf has to come first because it fills the
 * colour table, which stands in the header ahead of the text. The result and its plain text are
 * kept as a pair that copyToClipboard reads, so an export has to come before a copy.
 */
#include "platform/codeedit/TSynExporterRTF.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMimeData>
#include <vector>

#include "platform/codeedit/TSynEdit.h"
#include "platform/codeedit/TSynSQLSyn.h"

namespace {

// A stretch of a line in one look.
struct Run {
    int start;
    int length;
    int color;  // index in the colour table
    bool bold;
    bool italic;
    bool sameLook(const Run& o) const { return color == o.color && bold == o.bold && italic == o.italic; }
};

// Text for an RTF body: \ { } escaped, tabs as \tab, everything outside ASCII as \uN?
// (N a signed 16-bit number, so surrogate pairs come out as two escapes).
void appendEscaped(QByteArray& out, QStringView text) {
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
        // other control characters carry nothing printable
    }
}

class ColorTable {
  public:
    explicit ColorTable(QRgb base) { indexOf(base); }
    // A colour not seen before is appended, so a call can lengthen the table; once rtf() has been
    // taken, ask only for colours already in it.
    int indexOf(QRgb rgb) {
        for (size_t i = 0; i < colors_.size(); ++i)
            if (colors_[i] == rgb)
                return int(i) + 1;  // entry 0 is the automatic colour
        colors_.push_back(rgb);
        return int(colors_.size());
    }
    QByteArray rtf() const {
        QByteArray out = "{\\colortbl ;";
        for (QRgb c : colors_)
            out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
                   QByteArray::number(qBlue(c)) + ';';
        return out + "}\r\n";
    }

  private:
    std::vector<QRgb> colors_;
};

const QRgb kBaseColor = qRgb(0, 0, 0);

// The runs of each line, tokens of the same look joined.
std::vector<std::vector<Run>> runsOf(const QStringList& lines, const TSynSQLSyn* syn, ColorTable& colors) {
    const int base = colors.indexOf(kBaseColor);
    std::vector<std::vector<Run>> out;
    // Carried from line to line, so a comment left open on one line still colours the next; the
    // lines must be tokenized in order.
    SqlLineState state = SqlLineState::Normal;
    for (const QString& line : lines) {
        std::vector<Run> runs;
        if (!syn) {
            runs.push_back({0, int(line.size()), base, false, false});
        } else {
            // The export copies nothing but runs, so text outside the tokens would be missing from
            // it.
            for (const SqlToken& t : syn->tokenize(line, state)) {
                const TSynHighlighterAttributes& a = syn->attributes(t.kind);
                const Run r{t.start, t.length, a.foreground.isValid() ? colors.indexOf(a.foreground.rgb()) : base,
                            a.bold, a.italic};
                // Joining just adds the length, which relies on tokens that follow one another
                // without a gap.
                if (!runs.empty() && runs.back().sameLook(r))
                    runs.back().length += r.length;
                else
                    runs.push_back(r);
            }
        }
        out.push_back(std::move(runs));
    }
    return out;
}

}  // namespace

QByteArray TSynExporterRTF::exportAll(const QStringList& lines) {
    ColorTable colors(kBaseColor);
    const std::vector<std::vector<Run>> body = runsOf(lines, highlighter_, colors);

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 ";
    appendEscaped(out, fontName_);
    out += ";}}\r\n";
    out += colors.rtf();
    const int base = colors.indexOf(kBaseColor);
    // \fs counts half-points, so 10 points become \fs20.
    out += "\\pard\\plain\\f0\\fs" + QByteArray::number(fontSize_ * 2) + "\\cf" + QByteArray::number(base);
    // The look in force in the output; \par does not reset it, so it is carried over line ends.
    int color = base;
    bool bold = false;
    bool italic = false;
    bool needDelimiter = true;  // a control word was written last
    auto toggle = [&](bool& current, bool wanted, const char* on, const char* off) {
        if (current == wanted)
            return;
        out += wanted ? on : off;
        current = wanted;
        needDelimiter = true;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const Run& r : body[size_t(i)]) {
            if (r.color != color) {
                out += "\\cf" + QByteArray::number(r.color);
                color = r.color;
                needDelimiter = true;
            }
            toggle(bold, r.bold, "\\b", "\\b0");
            toggle(italic, r.italic, "\\i", "\\i0");
            // A reader swallows one blank after a control word. Without it, a text 1 after \b
            // would read as \b1; written after plain text, it would show up as an extra blank.
            if (needDelimiter)
                out += ' ';
            appendEscaped(out, QStringView(lines[i]).mid(r.start, r.length));
            needDelimiter = false;
        }
        out += "\\par\r\n";
        needDelimiter = false;  // the line break ends the control word
    }
    out += "}\r\n";

    rtf_ = out;
    plain_ = lines.join(u'\n');
    return rtf_;
}

QByteArray TSynExporterRTF::exportAll(const TSynEdit& editor) { return exportAll(editor.lines()); }

void TSynExporterRTF::copyToClipboard() const {
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/rtf"), rtf_);
    mime->setData(QStringLiteral("application/rtf"), rtf_);
    mime->setText(plain_);
    // The clipboard takes ownership of mime, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}
