// scrivora-doc: inspect and convert documents in the editor's native format.
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <cstdio>

#include "platform/richedit/RVRtf.h"
#include "platform/richedit/RVStream.h"
#include "tools/common/FinishOutput.h"
#include "tools/scrivora-doc/DocInfo.h"

namespace {

// Returns 2, so that a caller can tell a wrong command line from a failed one, which gives 1.
int usage() {
    std::fputs(
        "usage: scrivora-doc info FILE          items, styles and checkpoints\n"
        "       scrivora-doc text FILE          plain text (UTF-8)\n"
        "       scrivora-doc rtf FILE OUT.rtf   the document as Rich Text Format\n"
        "       scrivora-doc from-text IN.txt FILE  a document of plain paragraphs\n",
        stderr);
    return 2;
}

void error(const QString& message) {
    std::fprintf(stderr, "scrivora-doc: %s\n", message.toLocal8Bit().constData());
}

// Reports the failure itself, so callers just return 1 without a message of their own.
bool readFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    bytes = file.readAll();
    return true;
}

// An existing file is emptied on opening. A full disk may show up only when buffered data goes
// out, so the flush and the close are checked as well as the write; the comma expression closes
// the file before its error is read.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush() || (file.close(), file.error() != QFileDevice::NoError)) {
        error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

// Fills both the styles and the document, which refer to each other by index and belong together.
bool loadDocument(const QString& path, TRVStyle& sheet, RVDocModel& doc) {
    QByteArray bytes;
    if (!readFile(path, bytes))
        return false;
    QString why;
    if (!RVStream::read(bytes, sheet, doc, &why)) {
        error(QStringLiteral("%1 is not a document: %2").arg(path, why));
        return false;
    }
    return true;
}

// Written by length, so a zero character does not end the output early. A failed write stays
// marked on stdout, where FinishOutput finds it.
void print(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
}

// Makes one paragraph per line. The output is opened after the whole input was decoded, so input
// that is not UTF-8 leaves an existing file alone.
int fromText(const QString& in, const QString& out) {
    QByteArray bytes;
    if (!readFile(in, bytes))
        return 1;
    // Stateless makes a character cut off at the end of the input an error instead of waiting for
    // more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        error(QStringLiteral("%1 is not UTF-8 text").arg(in));
        return 1;
    }
    // A byte order mark left in the text would become the first character of the first paragraph.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The last newline ends a line and does not begin another: "a\nb\n" gives two paragraphs. An
    // empty file gives one empty paragraph.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    RVDocModel doc;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        RVParagraph p;
        p.items.push_back(RVItem::makeText(line));
        doc.addParagraph(p);
    }
    return writeFile(out, RVStream::write(TRVStyle(), doc)) ? 0 : 1;
}

// A command is matched together with its exact number of arguments, so an unknown command and a
// wrong count both end at the usage text.
int run(const QCoreApplication& app) {
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args[0];
    if (command == QLatin1String("from-text"))
        return args.size() == 3 ? fromText(args[1], args[2]) : usage();

    TRVStyle sheet;
    RVDocModel doc;
    if (command == QLatin1String("info") && args.size() == 2) {
        if (!loadDocument(args[1], sheet, doc))
            return 1;
        print(describeDocument(sheet, doc));
        return 0;
    }
    if (command == QLatin1String("text") && args.size() == 2) {
        if (!loadDocument(args[1], sheet, doc))
            return 1;
        QString text = doc.plainText();
        // An empty document prints nothing at all, not even a newline.
        print(text.isEmpty() ? text : text + QLatin1Char('\n'));
        return 0;
    }
    if (command == QLatin1String("rtf") && args.size() == 3) {
        if (!loadDocument(args[1], sheet, doc))
            return 1;
        return writeFile(args[2], RVRtf::write(sheet, doc)) ? 0 : 1;
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The command runs before FinishOutput is entered, which then closes stdout; nothing may be
    // printed there afterwards.
    return scrivora_tools::FinishOutput("scrivora-doc", run(app));
}
