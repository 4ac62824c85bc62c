/*
 * Cuts a script into statements in one pass from left to right. SplitStatements trims the text and
 * hands it to Splitter, whose run() steps over comments, quoted texts and quoted names as a whole,
 * so separators inside them do not count. A piece ends at the current delimiter, unless opensBlock
 * finds that it began a procedural block, or at a line of its own that endLine recognises. Which
 * quotes, comments and end lines apply depends on the dialect. Separators are not part of the
 * pieces, and pieces may be blank.
 */
#include "platform/sqlaccess/StatementSplitter.h"

#include <QRegularExpression>

namespace sqlaccess {

namespace {

bool isBlankOrControl(QChar c) {
    return c.unicode() <= 0x20;
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// The closing character of an Oracle q'X...X' literal.
QChar quoteCloser(QChar open) {
    switch (open.unicode()) {
        case '[':
            return QLatin1Char(']');
        case '{':
            return QLatin1Char('}');
        case '(':
            return QLatin1Char(')');
        case '<':
            return QLatin1Char('>');
        default:
            // Other characters close themselves, as in q'!it's!'.
            return open;
    }
}

// The first words of a piece, upper-cased (comments at its start are not skipped).
QStringList leadingWords(const QString& text, int from, int to, int count) {
    QStringList words;
    int i = from;
    while (words.size() < count) {
        while (i < to && text[i].isSpace())
            ++i;
        const int begin = i;
        while (i < to && isWordChar(text[i]))
            ++i;
        // Anything that is not a word, such as a quote or a bracket, ends the list, so fewer than
        // count words may come back.
        if (i == begin)
            break;
        words << text.mid(begin, i - begin).toUpper();
    }
    return words;
}

// Whether a piece opens a procedural block that only an end line ("/" or GO) closes.
bool opensBlock(const QString& text, int from, int to, SqlKind dialect) {
    QStringList w = leadingWords(text, from, to, 4);
    if (w.isEmpty())
        return false;
    if (dialect == skOracle) {
        if (w[0] == QLatin1String("BEGIN") || w[0] == QLatin1String("DECLARE"))
            return true;
        if (w[0] != QLatin1String("CREATE"))
            return false;
        w.removeFirst();
        // CREATE OR REPLACE PROCEDURE is reduced to PROCEDURE before the kind is looked up.
        if (w.size() >= 2 && w[0] == QLatin1String("OR") && w[1] == QLatin1String("REPLACE"))
            w.remove(0, 2);
        if (!w.isEmpty() && (w[0] == QLatin1String("EDITIONABLE") || w[0] == QLatin1String("NONEDITIONABLE")))
            w.removeFirst();
        static const QStringList kinds = {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE"};
        return !w.isEmpty() && kinds.contains(w[0]);
    }
    if (dialect == skSqlServer) {
        if (w[0] == QLatin1String("BEGIN")) {
            // BEGIN TRAN and its like are plain statements that end at their semicolon; any other
            // BEGIN opens a block.
            static const QStringList notBlock = {"TRAN", "TRANSACTION", "DISTRIBUTED"};
            return w.size() < 2 || !notBlock.contains(w[1]);
        }
        if (w[0] != QLatin1String("CREATE") && w[0] != QLatin1String("ALTER"))
            return false;
        static const QStringList kinds = {"PROCEDURE", "PROC", "FUNCTION", "TRIGGER"};
        return w.size() >= 2 && kinds.contains(w[1]);
    }
    return false;
}

class Splitter {
  public:
    Splitter(const QString& text, SqlKind dialect) : t_(text), n_(int(text.size())), dialect_(dialect) {}

    QStringList run() {
        int start = 0;
        int i = 0;
        while (i < n_) {
            // The scan reaches a line start only outside quotes and block comments, so a lone /
            // within a comment of several lines does not end the piece.
            if (i == 0 || t_[i - 1] == QLatin1Char('\n')) {
                int next = 0;
                if (endLine(i, next)) {
                    pieces_ << t_.mid(start, i - start);
                    // The whole end line is skipped and belongs to neither piece.
                    start = i = next;
                    continue;
                }
            }
            const QChar c = t_[i];
            if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
                i = lineEnd(i);
            } else if (c == QLatin1Char('#') && dialect_ == skMySql) {
                i = lineEnd(i);
            } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
                const int end = t_.indexOf(QLatin1String("*/"), i + 2);
                i = end < 0 ? n_ : end + 2;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                i = skipQuoted(i + 1, c);
            } else if (c == QLatin1Char('`') && dialect_ == skMySql) {
                i = skipQuoted(i + 1, c);
            } else if (c == QLatin1Char('[') && dialect_ == skSqlServer) {
                const int end = t_.indexOf(QLatin1Char(']'), i + 1);
                i = end < 0 ? n_ : end + 1;
            } else if (dialect_ == skOracle && (c == QLatin1Char('q') || c == QLatin1Char('Q')) &&
                       at(i + 1) == QLatin1Char('\'') && i + 2 < n_ && !isWordCharBefore(i)) {
                // The literal ends only where the closer is followed by a quote. In q'[it's]' the
                // quote at 5 is passed over, the closer is found at 7 and the scan goes on at 9.
                const QChar closer = quoteCloser(t_[i + 2]);
                int end = i + 3;
                while (end < n_ && !(t_[end] == closer && at(end + 1) == QLatin1Char('\'')))
                    ++end;
                i = end >= n_ ? n_ : end + 2;
            } else if (QStringView(t_).mid(i, delimiter_.size()) == delimiter_ &&
                       !opensBlock(t_, start, i, dialect_)) {
                pieces_ << t_.mid(start, i - start);
                i += int(delimiter_.size());
                start = i;
            } else {
                ++i;
            }
        }
        // The rest is added even when empty, so "a;" gives two pieces, "a" and an empty one.
        pieces_ << t_.mid(start);
        return pieces_;
    }

  private:
    // Past the end this gives a null character, so looking ahead needs no range check.
    QChar at(int i) const { return i < n_ ? t_[i] : QChar(); }
    // Whether the q of q'...' ends a longer word (nq'...' is still a literal).
    bool isWordCharBefore(int i) const {
        if (i == 0 || !isWordChar(t_[i - 1]))
            return false;
        // In nq'...' the n is a prefix and the literal counts; in faq'...' or xnq'...' the q
        // belongs to a word.
        return t_[i - 1].toUpper() != QLatin1Char('N') || (i >= 2 && isWordChar(t_[i - 2]));
    }
    int lineEnd(int i) const {
        const int end = t_.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n_ : end;
    }
    // Takes the position after the opening quote and returns the one after the closing quote, or
    // n_ when it is never closed.
    int skipQuoted(int i, QChar quote) const {
        // In MySQL a backslash escapes the next character in texts, but not in names between
        // backticks.
        const bool backslash = dialect_ == skMySql && quote != QLatin1Char('`');
        while (i < n_) {
            const QChar c = t_[i];
            if (backslash && c == QLatin1Char('\\')) {
                i += 2;
            } else if (c == quote) {
                // A doubled quote stands for one inside the text, so 'O''Brien' is passed over as
                // a whole.
                if (at(i + 1) != quote)
                    return i + 1;
                i += 2;
            } else {
                ++i;
            }
        }
        return n_;
    }
    // A line that ends a piece or changes the separator; `next` is where the text goes on.
    bool endLine(int lineStart, int& next) {
        const int end = lineEnd(lineStart);
        const QString line = t_.mid(lineStart, end - lineStart).trimmed();
        // Set whatever the result, but meaningful to the caller only when the line is an end line.
        next = end < n_ ? end + 1 : n_;
        if (dialect_ == skOracle)
            return line == QLatin1String("/");
        if (dialect_ == skSqlServer)
            return line.compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0;
        if (dialect_ == skMySql) {
            static const QRegularExpression re(QStringLiteral("^DELIMITER\\s+(\\S+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = re.match(line);
            if (!m.hasMatch())
                return false;
            // After DELIMITER // the semicolons no longer separate, until another such line
            // changes it back.
            delimiter_ = m.captured(1);
            return true;
        }
        return false;
    }

    // Held by reference, so the text must outlive the Splitter.
    const QString& t_;
    const int n_;
    const SqlKind dialect_;
    QString delimiter_ = QStringLiteral(";");
    QStringList pieces_;
};

}  // namespace

QStringList SplitStatements(const QString& text, SqlKind dialect) {
    int from = 0;
    int to = int(text.size());
    // Trimming also removes control characters at both ends. A blank text gives one empty piece.
    while (from < to && isBlankOrControl(text[from]))
        ++from;
    while (to > from && isBlankOrControl(text[to - 1]))
        --to;
    const QString trimmed = text.mid(from, to - from);
    return Splitter(trimmed, dialect).run();
}

}  // namespace sqlaccess
