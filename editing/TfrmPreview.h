// The print preview window: one page of the print component at a time, page buttons,
// zoom box, and "打印", which takes the note document again and prints it.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class TRVPrint;
class TRVPrintPreview;

class TfrmPreview : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kPageCounter = "第%d页 共 %d 页";
    static constexpr const char* kZoomRange = "Please enter number from 10 to 500";
    static constexpr const char* kZoomCaption = "Scale";

    // `retake` lets the print component take the note document again and paginate it.
    TfrmPreview(TRVPrint& print, std::function<void()> retake, QWidget* parent = nullptr);

    QComboBox* cmb;
    QPushButton *Button1, *Button2, *Button3, *Button4, *btnPrint, *Button5;
    QLabel* lblPageCounter;
    TRVPrintPreview* rvpp;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // Applies the zoom box's text: "Page width", "Full page" or a percent from 10 to 500.
    void cmbExit();
    void rvppZoomChanged();
    // Takes the document again, then lets the user choose a printer and prints every page.
    void btnPrintClick();

    // Asks for the printer (the system print dialog, which also offers printing to a PDF
    // file); false when cancelled. Replaceable in tests.
    std::function<bool(QPrinter&)> OnChoosePrinter;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void updateCounter();

    TRVPrint& print_;
    std::function<void()> retake_;
};
