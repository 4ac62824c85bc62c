/*
 * Keeps the encoded bytes of pictures under generated image names and decodes them when Qt asks
 * for the image. A picture must be added before its name is looked up, because loadResource()
 * passes unknown names on to the base class.
 */
#include "platform/richedit/RVDocument.h"

#include <QImage>
#include <QUrl>

#include "platform/richedit/RVLineObject.h"

TRVDocument::TRVDocument(QObject* parent) : QTextDocument(parent) {
    setUndoRedoEnabled(true);
    setIndentWidth(1);  // list indents are in pixels
}

void TRVDocument::installObjectHandlers() {
    TRVLineObject::install(this);
}

QString TRVDocument::addPicture(const RVPicture& picture) {
    QString name = QStringLiteral("rvpic:%1").arg(nextPicture_++);
    pictures_.insert(name, picture);
    return name;
}

const RVPicture* TRVDocument::picture(const QString& imageName) const {
    auto it = pictures_.constFind(imageName);
    return it == pictures_.constEnd() ? nullptr : &it.value();
}

void TRVDocument::setPictureImage(const QString& imageName, const QImage& image) {
    addResource(QTextDocument::ImageResource, QUrl(imageName), image);
    // Replacing a resource does not by itself tell the layout; marking the contents dirty does.
    markContentsDirty(0, characterCount());
}

void TRVDocument::clearPictures() {
    pictures_.clear();
    nextPicture_ = 1;
}

QVariant TRVDocument::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource) {
        auto it = pictures_.constFind(name.toString());
        if (it != pictures_.constEnd()) {
            QImage image =
                QImage::fromData(it->data, it->format.isEmpty() ? nullptr : it->format.constData());
            // The stored format may not match the bytes, so the second try lets Qt detect it from
            // the data.
            if (image.isNull())
                image = QImage::fromData(it->data);
            // Stored as a resource, so later requests need no decoding.
            addResource(type, name, image);
            return image;
        }
    }
    return QTextDocument::loadResource(type, name);
}
