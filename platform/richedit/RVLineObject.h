// Draws line items: a horizontal rule across the text width.
#pragma once

#include <QObject>
#include <QTextObjectInterface>

class TRVLineObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
  public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

    // Installs the handler on a document's layout.
    static void install(QTextDocument* doc);
};
