/*
 * Puts the program's questions and notices on screen as modal Qt dialogs and turns the outcome
 * into plain return values. Message boxes share one helper that settles line ends, text format,
 * default button and the answer for Escape. File dialogs are built in steps: the modes first, then
 * the settings from the spec, then a shared run that reads back the files and the filter number. A
 * cancelled input, file, font or colour dialog comes back as an empty optional. Calls block until
 * the dialog closes, and filter numbers count from 1.
 */
#include "platform/ui/QtPrompts.h"

#include "platform/ui/FileFilter.h"
#include "platform/ui/FontColorDialog.h"
#include "platform/ui/ReadOnlyFile.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

// Caption for boxes that bring none of their own: plain messages, and errors given an empty
// caption.
QString applicationTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

// Message texts come with CR LF line ends; the label wants plain line feeds. Shown as plain
// text so that file names or error texts containing markup are shown as they are.
int runMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                  QMessageBox::StandardButton escapeButton, QWidget* parent) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(icon, caption, shown, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    // Closing the box by its window button gives this answer too, so a dismissed question counts
    // as No or Cancel even when Yes is the default button.
    box.setEscapeButton(escapeButton);
    return box.exec();
}

// Input-box prompts are shown as plain text too.
void setPlainLabel(QInputDialog& dialog, const QString& text) {
    dialog.setLabelText(text);
    // QInputDialog has no accessor for its label, so it is looked up among the children.
    // setLabelText creates the label when there is none yet, which is why the lookup comes second.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

// An open dialog that can refuse read-only files: the user is told and chooses again.
class OpenDialog : public QFileDialog {
  public:
    OpenDialog(QWidget* parent, bool noReadOnly) : QFileDialog(parent), noReadOnly_(noReadOnly) {}

    // Runs when the user confirms the selection. Returning without calling the base class keeps
    // the dialog open, so one read-only file among several refuses the whole selection.
    void accept() override {
        if (noReadOnly_) {
            for (const QString& file : selectedFiles()) {
                // Names that do not exist pass through here; the base class deals with them
                // according to the file mode.
                if (QFileInfo::exists(file) && IsReadOnlyFile(file)) {
                    runMessageBox(QMessageBox::Warning, windowTitle(),
                                  QDir::toNativeSeparators(file) +
                                      QStringLiteral("\n此文件为只读文件。\n请换一个文件再试。"),
                                  QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, this);
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

  private:
    bool noReadOnly_;
};

}  // namespace

// An open modal dialog comes before the active window, so that a prompt raised from inside a
// dialog belongs to that dialog. The result is null when neither exists, and the prompt then has
// no parent.
QWidget* QtPrompts::parentWidget() {
    QWidget* w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

void QtPrompts::showWarning(const QString& text) {
    runMessageBox(QMessageBox::Warning, QString::fromUtf8(kWarningCaption), text, QMessageBox::Ok,
                  QMessageBox::Ok, QMessageBox::Ok, parentWidget());
}

// Escape gives No whatever the default button is, so `defaultButton` decides just what Return
// does.
bool QtPrompts::confirm(const QString& text, DefaultButton defaultButton) {
    const auto def = defaultButton == DefaultButton::Yes ? QMessageBox::Yes : QMessageBox::No;
    return runMessageBox(QMessageBox::Question, QString::fromUtf8(kConfirmCaption), text,
                         QMessageBox::Yes | QMessageBox::No, def, QMessageBox::No,
                         parentWidget()) == QMessageBox::Yes;
}

YesNoCancel QtPrompts::confirmOrCancel(const QString& text, DefaultButton defaultButton) {
    const auto def = defaultButton == DefaultButton::Yes ? QMessageBox::Yes : QMessageBox::No;
    switch (runMessageBox(QMessageBox::Question, QString::fromUtf8(kConfirmCaption), text,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, def, QMessageBox::Cancel,
                          parentWidget())) {
        case QMessageBox::Yes:
            return YesNoCancel::Yes;
        case QMessageBox::No:
            return YesNoCancel::No;
        default:
            return YesNoCancel::Cancel;
    }
}

void QtPrompts::showMessage(const QString& text) {
    runMessageBox(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, QMessageBox::Ok,
                  QMessageBox::Ok, parentWidget());
}

void QtPrompts::showError(const QString& text, const QString& caption) {
    runMessageBox(QMessageBox::Critical, caption.isEmpty() ? applicationTitle() : caption, text,
                  QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, parentWidget());
}

// Accepting an empty field returns an empty string, which callers must tell apart from the empty
// optional of a cancel.
std::optional<QString> QtPrompts::inputText(const QString& caption, const QString& prompt,
                                            const QString& initial) {
    QInputDialog dialog(parentWidget());
    dialog.setWindowTitle(caption);
    setPlainLabel(dialog, prompt);
    dialog.setTextValue(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtPrompts::askPassword(const QString& databaseName) {
    QInputDialog dialog(parentWidget());
    dialog.setWindowTitle(QString::fromUtf8(kPasswordCaption));
    setPlainLabel(dialog, QStringLiteral("数据库:") + databaseName + QStringLiteral("\n密码:"));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("(&O)确定"));
    dialog.setCancelButtonText(QStringLiteral("(&C)取消"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void QtPrompts::applySpec(QFileDialog& dialog, const FileDialogSpec& spec, const FileFilter& filter) {
    if (!spec.title.isEmpty())
        dialog.setWindowTitle(spec.title);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = filter.qtNameFilters();
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The spec counts filters from 1 while the list counts from 0. With two filters, 2 selects
        // filters[1], and 0 or 3 falls back to the first one.
        const int index = spec.filterIndex >= 1 && spec.filterIndex <= filters.size() ? spec.filterIndex : 1;
        dialog.selectNameFilter(filters[index - 1]);
    }
    // The folder is set before the name, so that a file name given without a path is selected
    // inside it.
    if (!spec.initialDir.isEmpty())
        dialog.setDirectory(spec.initialDir);
    if (!spec.fileName.isEmpty())
        dialog.selectFile(spec.fileName);
    if (!spec.defaultExt.isEmpty()) {
        // A name typed without extension takes the extension of the selected filter, or the
        // default extension when that filter has no concrete one.
        auto suffixFor = [&filter, ext = spec.defaultExt](int index) {
            const QString e = filter.extensionOf(index);
            return e.isEmpty() ? ext : e;
        };
        // Sets the suffix for the filter selected at the start, since the signal below reports
        // later choices by the user.
        dialog.setDefaultSuffix(suffixFor(filter.indexOfQtFilter(dialog.selectedNameFilter())));
        // The lambda holds `dialog` and `filter` by reference, so the filter must live as long as
        // the dialog can emit. Both callers declare the filter before the dialog, which destroys
        // it after the dialog.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, &filter, suffixFor](const QString& selected) {
                             dialog.setDefaultSuffix(suffixFor(filter.indexOfQtFilter(selected)));
                         });
    }
}

std::optional<FileChoice> QtPrompts::runFileDialog(QFileDialog& dialog, const FileFilter& filter) {
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    FileChoice choice;
    choice.files = dialog.selectedFiles();
    if (choice.files.isEmpty())
        return std::nullopt;
    // A selected filter that is not in the list gives 0, for example when the spec had no filters.
    // Callers then get 1, so the number is never below 1.
    const int index = filter.indexOfQtFilter(dialog.selectedNameFilter());
    choice.filterIndex = index > 0 ? index : 1;
    return choice;
}

std::optional<FileChoice> QtPrompts::openFiles(const FileDialogSpec& spec) {
    const FileFilter filter(spec.filter);
    OpenDialog dialog(parentWidget(), spec.noReadOnlyReturn);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(spec.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    applySpec(dialog, spec, filter);
    return runFileDialog(dialog, filter);
}

std::optional<FileChoice> QtPrompts::saveFile(const FileDialogSpec& spec) {
    const FileFilter filter(spec.filter);
    QFileDialog dialog(parentWidget());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of the spec's flag: overwritePrompt false switches the question
    // off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !spec.overwritePrompt);
    applySpec(dialog, spec, filter);
    return runFileDialog(dialog, filter);
}

std::optional<FontChoice> QtPrompts::chooseFont(const FontChoice& initial) {
    FontColorDialog dialog(initial, parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<QColor> QtPrompts::chooseColor(const QColor& initial) {
    QColorDialog dialog(initial, parentWidget());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // selectedColor is the colour confirmed with OK, so it is read after the dialog was accepted.
    return dialog.selectedColor();
}

}  // namespace ui
