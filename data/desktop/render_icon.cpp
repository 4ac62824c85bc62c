// Renders the program's SVG icon as PNG pictures of the given sizes, for the icon theme:
//   render_icon ICON.svg OUTDIR SIZE...  writes OUTDIR/SIZExSIZE/apps/NAME.png
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv) {
    // Must come before the QGuiApplication is built, which picks its platform then; "offscreen"
    // lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fputs("usage: render_icon ICON.svg OUTDIR SIZE...\n", stderr);
        return 2;
    }
    const QString name = QFileInfo(args[0]).completeBaseName();
    for (const QString& sizeText : args.mid(2)) {
        const int size = sizeText.toInt();
        QImageReader reader(args[0]);
        // Set before read(), so that the SVG is drawn at the wanted size instead of being scaled
        // as a finished picture.
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        // The steps run in order and stop at the first failure. Pictures of earlier sizes stay on
        // disk.
        if (image.isNull() || !QDir().mkpath(folder) || !image.save(folder + '/' + name + ".png")) {
            std::fprintf(stderr, "render_icon: %s at %d: %s\n", qPrintable(args[0]), size,
                         qPrintable(reader.errorString()));
            return 1;
        }
    }
    return 0;
}
