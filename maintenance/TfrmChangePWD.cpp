/*
 * Builds the modal password form and applies the change to the notebook's open connection. Each
 * edit of the two new-password fields compares them again, and OK is available only while they
 * agree. OK reopens the notebook with the current password as typed, then asks the database to
 * change it. Success closes the form; failure shows a warning and leaves it open for another try.
 */
#include "maintenance/TfrmChangePWD.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "datamodule/Settings.h"
#include "datamodule/Tdm.h"
#include "platform/ui/MaskedEdit.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Text936.h"

TfrmChangePWD::TfrmChangePWD(Tdm& dm, TSettings& settings, QWidget* parent)
    : QDialog(parent), dm_(dm), settings_(settings) {
    setModal(true);
    edt0 = ui::NewMaskedEdit(this);
    gb1 = new QGroupBox(QStringLiteral("请输入新密码"), this);
    edt1 = ui::NewMaskedEdit(gb1);
    edt2 = ui::NewMaskedEdit(gb1);
    auto* newForm = new QFormLayout(gb1);
    newForm->addRow(QStringLiteral("请输入新密码"), edt1);
    newForm->addRow(QStringLiteral("请确认新密码"), edt2);

    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("请输入原密码"), edt0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(gb1);
    layout->addLayout(buttons);

    connect(edt1, &QLineEdit::textChanged, this, &TfrmChangePWD::newPasswordChanged);
    connect(edt2, &QLineEdit::textChanged, this, &TfrmChangePWD::newPasswordChanged);
    connect(btnOK, &QPushButton::clicked, this, &TfrmChangePWD::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the initial state of OK, as no textChanged has fired yet. Both fields start empty and
    // so agree, which leaves OK enabled.
    newPasswordChanged();
}

void TfrmChangePWD::showEvent(QShowEvent* event) {
    setWindowTitle(settings_.ReadSetting(3));
    // Centres the form on its parent. With the parent's centre at (500, 400) and a form of 300 by
    // 200, rect().center() is (149, 99) and the form moves to (351, 301).
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TfrmChangePWD::newPasswordChanged() {
    btnOK->setEnabled(edt1->text() == edt2->text());
}

void TfrmChangePWD::btnOKClick() {
    const std::string newPassword = ui::Text936::encode(edt1->text());
    try {
        tome::TTomeDatabase& db = dm_.ttDB;
        // The connection is closed before its name, password and file are set, so that Open() uses
        // the password just typed.
        db.Close();
        db.SetDatabaseName("xy_db");
        db.SetDatabasePassword(ui::Text936::encode(edt0->text()));
        db.SetFileName(Tdm::LocalPath(dm_.databaseFileName));
        db.Open();
        // The second argument is false for an empty new password, the case that removes the
        // password. A false result is raised, so it ends in the same warning as an exception from
        // Open().
        if (!db.ChangePassword(newPassword, !newPassword.empty()))
            dataset::DatabaseError("Cannot change the password");
    } catch (const std::exception&) {
        ui::Prompts::instance().showWarning(QString::fromUtf8(kFailed));
        return;
    }
    ui::Prompts::instance().showWarning(QString::fromUtf8(kChanged));
    accept();
}
