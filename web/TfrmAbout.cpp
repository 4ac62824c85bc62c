/*
 * Builds a fixed-size window of scrolling text with a picture animation and a heading whose red
 * pulses. The constructor loads the frames, creates the view, then fills in styles and content
 * before starting the timer. Each tick scrolls the view, moves red_ by step_ and shows the next
 * frame, so red_, step_ and frame_ carry the animation's state between ticks.
 */
#include "web/TfrmAbout.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/richedit/RichView.h"

namespace web {
namespace {

const char* const kLines[] = {
    "不同知识点，却有相同的特性。",
    "对于学生而言，学习每一门语言时，都要学习数据类型、变量、流程控制、系统函数……",
    "尤其是学习数据库时，增删改查等语句各数据库都类似却又不完全相同。如果能够同时在多种数据库上练习，肯定事半"
    "功倍。",
    "而且每次学习数据库时，都是各在一个软件中练习，然后再保存到U盘。所以U盘上有大量的文件。时间久了，都懒得去"
    "看。",
    "现在有了“Scrivora”，就可以直接在本软件中书写sql，sql关键字能够自动着色，执行sql，返回的结果能够复制，导"
    "出为excel或sql语句，极大地方便了数据库的学习。",
    "重要声明：本人不提供任何数据库密码破解服务。",
    "",
    "首先感谢您的使用。双赢，是我们共同的目标！",
};

// The frames of a picture strip: square pieces side by side.
std::vector<QImage> framesOf(const QImage& strip) {
    std::vector<QImage> frames;
    const int size = strip.height();
    // The size test stops a picture that failed to load, with height 0, from looping forever. A
    // remainder narrower than a square is dropped: a 200 by 32 strip gives six frames.
    for (int x = 0; size > 0 && x + size <= strip.width(); x += size)
        frames.push_back(strip.copy(x, 0, size, size));
    return frames;
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("为什么要用 “Scrivora”？"));
    setFixedSize(692, 490);
    il = framesOf(QImage(QStringLiteral(":/about/frames.png")));

    rv = new TRichView(this);
    rv->setObjectName("rv");
    rv->setBackgroundPicture(QPixmap(QStringLiteral(":/about/tile.png")));
    rv->setMargins(20, 170);
    btnOk = new QPushButton(QStringLiteral("我知道了"), this);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rv, 1);
    layout->addWidget(btnOk, 0, Qt::AlignHCenter);

    // Styles come first because buildContent writes to the heading's entry, which exists only
    // after the resize in buildStyles.
    buildStyles();
    buildContent();

    tmr = new QTimer(this);
    tmr->setTimerType(Qt::PreciseTimer);
    tmr->setInterval(kIntervalMs);
    connect(tmr, &QTimer::timeout, this, &TfrmAbout::tmrTimer);
    tmr->start();

    // Subtracting the window's own centre turns the screen's centre into a top-left corner: with
    // 1920 by 1080 available from (0, 0), (959, 539) - (345, 244) gives (614, 295).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmAbout::buildStyles() {
    TRVStyle& sheet = rv->rvStyle();
    sheet.textStyles.resize(2);
    TRVTextStyle& names = sheet.textStyles[0];
    names.name = QStringLiteral("Names");
    names.fontName = QStringLiteral("Arial");
    names.size = 14;
    names.color = QColor(255, 255, 0);
    TRVTextStyle& heading = sheet.textStyles[kHeadingStyle];
    heading.name = QStringLiteral("Heading");
    heading.fontName = QStringLiteral("Arial");
    heading.size = 18;
    heading.bold = true;
    heading.italic = true;
    heading.color = QColor(255, 0, 0);
    sheet.paraStyles.resize(2);
    sheet.paraStyles[0] = TRVParaStyle{};
    sheet.paraStyles[0].name = QStringLiteral("Normal");
    sheet.paraStyles[1] = TRVParaStyle{};
    sheet.paraStyles[1].name = QStringLiteral("Centered");
    sheet.paraStyles[1].alignment = TRVAlignment::Center;
}

void TfrmAbout::buildContent() {
    // Replaces the red set in buildStyles, so the heading starts at the value the ticks continue
    // from.
    rv->rvStyle().textStyles[kHeadingStyle].color = QColor(red_, 0, 0);
    // Ten line breaks: eleven empty paragraphs.
    for (int i = 0; i < 11; ++i)
        rv->appendModel(RVDocModel::paragraph(QString(), 0));
    rv->appendModel(RVDocModel::paragraph(QString(), 0, 1));
    // The returned value is kept because tmrTimer needs it to select this animation's frame.
    animation_ = rv->appendAnimation(il);
    rv->appendModel(RVDocModel::paragraph(QStringLiteral("Scrivora 软件说明："), kHeadingStyle), true);
    for (const char* line : kLines)
        rv->appendModel(RVDocModel::paragraph(QString::fromUtf8(line), 0));
    rv->format();
}

void TfrmAbout::tmrTimer() {
    rv->scrollByUnits(1);
    red_ += step_;
    // The limit itself is shown once before turning: 250, 255, 250 at the top and 105, 100, 105 at
    // the bottom.
    if (red_ >= 255 || red_ <= 100)
        step_ = -step_;
    rv->setTextStyleColor(kHeadingStyle, QColor(red_, 0, 0));
    // Without frames the modulo would divide by zero; scrolling and the colour change still run.
    // With six frames, 5 is followed by 0.
    if (!il.empty()) {
        frame_ = (frame_ + 1) % int(il.size());
        rv->setAnimationFrame(animation_, frame_);
    }
}

}  // namespace web
