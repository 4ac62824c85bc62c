// "为什么要用 “Scrivora”？": a modal window whose text scrolls up slowly while the heading
// pulses in red and the picture beside it turns.
#pragma once

#include <QDialog>
#include <QImage>

#include <vector>

class QPushButton;
class QTimer;
class TRichView;

namespace web {

class TfrmAbout : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kHeadingStyle = 1;
    static constexpr int kIntervalMs = 50;

    explicit TfrmAbout(QWidget* parent = nullptr);

    // One step of the timer: scroll, heading colour, picture frame.
    void tmrTimer();

    int redIntensity() const { return red_; }
    int frame() const { return frame_; }

    TRichView* rv;
    QPushButton* btnOk;
    QTimer* tmr;
    // The image list: the picture's frames.
    std::vector<QImage> il;

  private:
    void buildStyles();
    void buildContent();

    int red_ = 150;
    int step_ = 5;
    int frame_ = 0;
    int animation_ = -1;
};

}  // namespace web
