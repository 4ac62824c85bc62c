// The Qt document behind an editor: keeps every picture's encoded bytes beside the
// decoded image and draws line items.
#pragma once

#include <QHash>
#include <QTextDocument>

#include "platform/richedit/RVDocModel.h"

class TRVDocument : public QTextDocument {
    Q_OBJECT
  public:
    explicit TRVDocument(QObject* parent = nullptr);

    // Registers a picture and returns the image name that refers to it in the document.
    QString addPicture(const RVPicture& picture);
    const RVPicture* picture(const QString& imageName) const;
    // Replaces the shown image of a picture (animation frames) without touching its bytes.
    void setPictureImage(const QString& imageName, const QImage& image);
    void clearPictures();
    // Registers the drawing of line items; done once the content is built, because
    // asking for the layout earlier makes every build step lay the document out.
    void installObjectHandlers();

  protected:
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    QHash<QString, RVPicture> pictures_;
    int nextPicture_ = 1;
};
