/*
 * Shows a print preview with page buttons, a zoom box and a print button. Page buttons move the
 * preview and then refresh the page counter. Zoom input, whether picked, typed or left behind on
 * losing focus, goes through cmbExit, and the preview answers with zoomChanged, which writes the
 * actual percentage back into the box. Printing first runs the retake callback, then lets
 * OnChoosePrinter set up the printer. The TRVPrint is held by reference and must outlive the
 * dialog.
 */
#include "editing/TfrmPreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/richedit/RVPrint.h"
#include "platform/richedit/RVPrintPreview.h"
#include "platform/ui/Prompts.h"

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press one
    // of them.
    b->setAutoDefault(false);
    return b;
}

bool systemPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

TfrmPreview::TfrmPreview(TRVPrint& print, std::function<void()> retake, QWidget* parent)
    : QDialog(parent), print_(print), retake_(std::move(retake)) {
    setObjectName("frmPreview");
    setWindowTitle(QStringLiteral("Scrivora-打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* top = new QWidget(this);
    top->setObjectName("pnlTop");
    cmb = new QComboBox(top);
    cmb->setObjectName("cmb");
    cmb->setEditable(true);
    // Typed zoom values are applied but not added to the list.
    cmb->setInsertPolicy(QComboBox::NoInsert);
    cmb->addItems({"200%", "150%", "100%", "75%", "50%", "25%", "10%", "Page width", "Full page"});
    cmb->setMinimumContentsLength(10);
    Button1 = makeButton(top, "Button1", QStringLiteral("第一页"));
    Button2 = makeButton(top, "Button2", QStringLiteral("前一页"));
    Button3 = makeButton(top, "Button3", QStringLiteral("下一页"));
    Button4 = makeButton(top, "Button4", QStringLiteral("最末页"));
    btnPrint = makeButton(top, "btnPrint", QStringLiteral("打印"));
    lblPageCounter = new QLabel(top);
    lblPageCounter->setObjectName("lblPageCounter");
    Button5 = makeButton(top, "Button5", QStringLiteral("关闭"));
    auto* bar = new QHBoxLayout(top);
    // The element type is spelled out because the widgets have different pointer types, from which
    // no common type could be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmb, Button1, Button2, Button3, Button4, btnPrint, lblPageCounter})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(Button5);  // kept at the right edge

    rvpp = new TRVPrintPreview(this);
    rvpp->setObjectName("rvpp");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(rvpp, 1);

    connect(Button1, &QPushButton::clicked, this, &TfrmPreview::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmPreview::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmPreview::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmPreview::Button4Click);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmPreview::btnPrintClick);
    connect(Button5, &QPushButton::clicked, this, &QDialog::accept);
    // A choice from the list takes effect at once, without waiting for the box to lose focus.
    connect(cmb, &QComboBox::activated, this, &TfrmPreview::cmbExit);
    connect(rvpp, &TRVPrintPreview::zoomChanged, this, &TfrmPreview::rvppZoomChanged);
    // The filter sees the box's key and focus events before the box does, which is how Enter and
    // leaving it are caught.
    cmb->installEventFilter(this);

    // Fills the box with the preview's starting zoom, as no zoomChanged has reached this dialog
    // yet.
    rvppZoomChanged();
    // A default that callers can replace after construction, for instance to pick a printer
    // without a system dialog.
    OnChoosePrinter = [this](QPrinter& printer) { return systemPrintDialog(printer, this); };
}

void TfrmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The screen's size too, for a desktop whose window manager does not maximise dialogs.
    if (QScreen* s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

bool TfrmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched != cmb)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // Opening the box's own list or a message box, or switching windows, is not leaving
        // the box for another control.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Without this test a half-typed value would be applied, or its error shown, just by
        // opening the list or switching windows.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            cmbExit();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmbExit();
            // Returning true ends the event here, so neither the box nor the dialog acts on the
            // key.
            return true;  // Enter is swallowed
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Must follow each page move; the label isn't tied to a signal of the preview.
void TfrmPreview::updateCounter() {
    lblPageCounter->setText(QString::asprintf(kPageCounter, rvpp->currentPage(), rvpp->pageCount()));
}

void TfrmPreview::Button1Click() {
    rvpp->first();
    updateCounter();
}
void TfrmPreview::Button2Click() {
    rvpp->previous();
    updateCounter();
}
void TfrmPreview::Button3Click() {
    rvpp->next();
    updateCounter();
}
void TfrmPreview::Button4Click() {
    rvpp->last();
    updateCounter();
}

void TfrmPreview::cmbExit() {
    // The two mode names must match exactly, including case: "page width" falls through to the
    // number check and ends in the error.
    const QString text = cmb->currentText().trimmed();
    if (text == QLatin1String("Page width")) {
        rvpp->setZoomMode(TRVPrintPreview::ZoomMode::PageWidth);
        return;
    }
    if (text == QLatin1String("Full page")) {
        rvpp->setZoomMode(TRVPrintPreview::ZoomMode::FullPage);
        return;
    }
    QString number = text;
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    // "75%" and "75" both give 75. Text such as "abc" gives 0, which the range check below rejects
    // together with 5 or 600; the zoom then stays as it was.
    const int percent = number.toInt();  // 0 when it is no number
    if (percent < 10 || percent > 500) {
        ui::Prompts::instance().showError(QString::fromUtf8(kZoomRange), QString::fromUtf8(kZoomCaption));
        return;
    }
    rvpp->setZoomPercent(percent);
}

void TfrmPreview::rvppZoomChanged() {
    // Setting the edit text doesn't emit activated, so this can't loop back into cmbExit. After
    // "Page width" the box shows the resulting percentage instead of the mode's name.
    cmb->setEditText(QString::number(rvpp->zoomPercent()) + QLatin1Char('%'));
}

void TfrmPreview::btnPrintClick() {
    // Runs before the page count is read, so the counter and the empty check below both use the
    // state the callback leaves.
    retake_();
    updateCounter();
    if (print_.pageCount() < 1)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(print_.pageSize());
    // Puts the origin at the corner of the paper rather than of the printable area, so margins
    // aren't added by the printer.
    printer.setFullPage(true);
    printer.setDocName(windowTitle());
    // A cancelled choice ends quietly; only a failed print gives a warning.
    if (!OnChoosePrinter(printer))
        return;
    if (!print_.print(printer))
        ui::Prompts::instance().showWarning(QStringLiteral("打印失败！"));
}
