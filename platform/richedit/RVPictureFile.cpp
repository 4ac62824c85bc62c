#include "platform/richedit/RVPictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace RVPictureFile {

std::optional<RVPicture> load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    RVPicture pic;
    pic.data = file.readAll();
    QBuffer buffer(&pic.data);
    buffer.open(QIODevice::ReadOnly);
    // The kind comes from the bytes; the file's extension may be wrong.
    pic.format = QImageReader::imageFormat(&buffer);
    QImageReader reader(&buffer, pic.format);
    // Decoding the whole picture is the only sure check that the bytes are sound.
    const QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    if (pic.format == "jpeg")
        pic.format = "jpg";
    pic.width = image.width();
    pic.height = image.height();
    return pic;
}

bool saveJpeg(const QImage& image, const QString& path, int quality) {
    if (image.isNull())
        return false;
    QImageWriter writer(path, "jpg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    // Always a colour picture; JPEG holds no transparency, so it is laid on white.
    QImage rgb(image.size(), QImage::Format_RGB32);
    rgb.fill(Qt::white);
    QPainter painter(&rgb);
    painter.drawImage(0, 0, image);
    painter.end();
    return writer.write(rgb);
}

}  // namespace RVPictureFile
