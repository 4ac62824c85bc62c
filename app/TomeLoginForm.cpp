/*
 * Asks for a database password in a small modal dialog of fixed size. Execute builds the form on
 * the stack, runs it until it is closed and reads the password field before the form is destroyed.
 * The constructor lays out the widgets by hand; the form or its panel owns them through Qt's
 * parent links, so nothing is deleted here.
 */
#include "app/TomeLoginForm.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <optional>

#include "platform/ui/MaskedEdit.h"

TTomeLoginForm::TTomeLoginForm(const QString& databaseName, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("要求输入密码："));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(281, 154);
    setLayoutDirection(QApplication::layoutDirection());
    setFont(QApplication::font("QMessageBox"));

    BackPanel = new QFrame(this);
    BackPanel->setGeometry(8, 8, width() - 16, 75);
    BackPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    BackPanel->setLineWidth(2);

    DatabaseLabel = new QLabel(QStringLiteral("数据库:"), BackPanel);
    DatabaseLabel->move(12, 15);
    PasswordLabel = new QLabel(QStringLiteral("密码:"), BackPanel);
    PasswordLabel->move(12, 45);

    // 86 for the left edge plus 12 for the right margin: the panel is 281 - 16 = 265 wide, so the
    // fields are 167 wide and end at 253.
    const int editWidth = BackPanel->width() - 98;
    DatabaseEdit = new QLineEdit(databaseName, BackPanel);
    DatabaseEdit->setGeometry(86, 12, editWidth, 21);
    DatabaseEdit->setReadOnly(true);
    // Keeps the Tab key and mouse clicks from moving the focus to the read-only name.
    DatabaseEdit->setFocusPolicy(Qt::NoFocus);
    DatabaseEdit->setBackgroundRole(QPalette::Button);
    DatabaseEdit->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
    PasswordEdit = new QLineEdit(BackPanel);
    PasswordEdit->setGeometry(86, 42, editWidth, 21);
    ui::MaskEdit(*PasswordEdit);
    DatabaseLabel->setBuddy(DatabaseEdit);
    PasswordLabel->setBuddy(PasswordEdit);

    OkButton = new QPushButton(QStringLiteral("(&O)确定"), this);
    OkButton->move(109, 94);
    // Enter in the password field then accepts the form.
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("(&C)取消"), this);
    CancelButton->move(191, 94);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    PasswordEdit->setFocus();

    // Centred on the screen.
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

std::optional<QString> TTomeLoginForm::Execute(const QString& databaseName, QWidget* parent) {
    TTomeLoginForm form(databaseName, parent);
    // Cancel, Esc and the title bar's close button end here with nullopt. OK on an empty field
    // still returns a value, an empty string, so callers can tell the two apart.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.PasswordEdit->text();
}
