// What every rich-text view shares: the style sheet, the Qt document with its
// pictures, loading and saving the native stream, plain text, checkpoints, and
// hyperlinks under the mouse.
#pragma once

#include <QByteArray>
#include <QTextEdit>
#include <iosfwd>
#include <memory>

#include "platform/richedit/RVCheckpoints.h"
#include "platform/richedit/RVDocModel.h"
#include "platform/richedit/RVStyle.h"

class QIODevice;
class TRVDocument;

struct TRVCheckpointInfo {
    QString name;
    QString tag;
    int position = 0;  // document position of the item holding it
};

class TCustomRichView : public QTextEdit {
    Q_OBJECT
  public:
    explicit TCustomRichView(QWidget* parent = nullptr);
    ~TCustomRichView() override;

    // The style sheet; several views (and a print copy) may share one.
    TRVStyle& rvStyle() { return *style_; }
    const TRVStyle& rvStyle() const { return *style_; }
    std::shared_ptr<TRVStyle> sharedStyle() const { return style_; }
    void setRVStyle(std::shared_ptr<TRVStyle> style);

    TRVDocument* rvDocument() const { return doc_; }

    // Empties the document; raises no change event.
    void clearDocument();

    // Native stream. Loading replaces the document and the style sheet with the stream's,
    // raises no change event and clears undo. On failure the view is left empty.
    bool loadFromBytes(const QByteArray& bytes, QString* error = nullptr);
    bool loadFromStream(QIODevice& device, QString* error = nullptr);
    bool loadFromStream(std::istream& in, QString* error = nullptr);
    bool loadFromFile(const QString& path, QString* error = nullptr);
    QByteArray saveToBytes() const;
    bool saveToStream(QIODevice& device) const;
    bool saveToStream(std::ostream& out) const;
    bool saveToFile(const QString& path) const;

    RVDocModel toModel() const;
    // Replaces the document by a model whose style numbers refer to sheet.
    void loadModel(const RVDocModel& model, const TRVStyle& sheet);

    // Lays the whole document out.
    void format();
    QString plainText() const;
    int plainTextLength() const { return int(plainText().size()); }

    // Re-applies the style sheet to all text (after the program changed a style).
    void refreshStyles();

    // One per checkpoint, in document order (table cells included).
    std::vector<TRVCheckpointInfo> checkpoints() const;
    int checkpointCount() const { return int(marks().size()); }
    // Vertical position of checkpoint i in the laid-out document; -1 when there is none.
    int checkpointY(int index) const;
    // Top of the laid-out line holding a document position, in document coordinates.
    qreal lineTop(int position) const;
    int verticalScrollStep() const;
    void scrollToPosition(int y);
    // Shows each checkpoint as a dotted line above the line holding its item (off by default).
    void setShowCheckpoints(bool show);
    bool showCheckpoints() const { return showCheckpoints_; }

  signals:
    // Every change of the document by the user or by an editing operation; never for loads.
    void changed();
    // A hyperlink was activated (a click with Ctrl held in an editor).
    void jump(const QString& tag);

  protected:
    // Changes made inside a guard raise no change event.
    class SilentGuard {
      public:
        explicit SilentGuard(TCustomRichView& v) : v_(v) { ++v_.silent_; }
        ~SilentGuard() { --v_.silent_; }

      private:
        TCustomRichView& v_;
    };

    bool isSilent() const { return silent_ > 0; }
    // Grows with every change of the document's content or formats, and on loads.
    quint64 contentRevision() const { return contentRevision_; }
    // The document's checkpoints, found again only after a change.
    const std::vector<RVCheckpoints::Mark>& marks() const;
    // The character format of the text at a viewport point, or an invalid format.
    QTextCharFormat formatAt(const QPoint& viewportPos, int* position = nullptr) const;
    // Whether a click with this modifier set activates hyperlinks.
    virtual bool jumpOnClick(Qt::KeyboardModifiers modifiers) const;

    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    virtual Qt::CursorShape idleCursor() const { return Qt::IBeamCursor; }
    // Called after the view took a new document (a load, a clear).
    virtual void documentReplaced() {}

  private:
    void documentChanged(int position, int removed, int added);
    void replaceDocument(TRVDocument* fresh);
    void setHover(int position);
    void paintCheckpoints();

    std::shared_ptr<TRVStyle> style_;
    TRVDocument* doc_ = nullptr;
    int silent_ = 0;
    quint64 contentRevision_ = 0;
    int hoverStart_ = -1;
    bool showCheckpoints_ = false;
    mutable std::vector<RVCheckpoints::Mark> marks_;
    mutable quint64 marksRevision_ = ~quint64(0);
};
