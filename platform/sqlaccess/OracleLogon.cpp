/*
 * Puts a modal logon form over a session that the caller owns, filled with the session's current
 * values and the remembered users and databases. Pressing OK writes the fields back into the
 * session and tries to open it; success, or the last permitted failure, closes the form. A
 * successful logon updates the history in the settings file from which the next form fills its
 * lists.
 */
#include "platform/sqlaccess/OracleLogon.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>

#include "platform/sqlaccess/SqlConnection.h"
#include "platform/sqlaccess/SqlError.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/SecretStore.h"

namespace sqlaccess {

QString TOracleLogon::historyFile() {
    return QDir(ui::SecretStore::defaultFolder()).filePath(QStringLiteral("workbench.ini"));
}

TOracleLogon::TOracleLogon(TOracleSession& session, QWidget* parent) : QDialog(parent), session_(session) {
    setWindowTitle(QString::fromUtf8(kCaption));
    const QSettings settings(historyFile(), QSettings::IniFormat);
    user = new QComboBox(this);
    user->setEditable(true);
    user->addItems(settings.value(QStringLiteral("Oracle/Users")).toStringList());
    user->setCurrentText(session.LogonUsername);
    password = new QLineEdit(session.LogonPassword, this);
    password->setEchoMode(QLineEdit::Password);
    database = new QComboBox(this);
    database->setEditable(true);
    database->addItems(settings.value(QStringLiteral("Oracle/Databases")).toStringList());
    database->setCurrentText(session.LogonDatabase);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Username"), user);
    form->addRow(QStringLiteral("&Password"), password);
    form->addRow(QStringLiteral("&Database"), database);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // tryLogOn() raises the count before each try, so with kRetries at 3 the third failure
        // also ends in accept(). An accepted dialog therefore does not prove a logon; the
        // session's Connected() does.
        if (tryLogOn() || attempts_ >= kRetries)
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TOracleLogon::tryLogOn() {
    ++attempts_;
    // Stored before the attempt, because LogOn() reads them from the session; they stay there
    // after a failure. The password is taken untrimmed, since blanks can belong to it.
    session_.LogonUsername = user->currentText().trimmed();
    session_.LogonPassword = password->text();
    session_.LogonDatabase = database->currentText().trimmed();
    try {
        session_.LogOn();
    } catch (const TSqlError& e) {
        ui::Prompts::instance().showError(e.message());
        return false;
    }
    remember();
    return true;
}

// The user and the database go to the top of their lists; the password is never kept.
void TOracleLogon::remember() {
    QSettings settings(historyFile(), QSettings::IniFormat);
    for (const auto& [key, value] : {std::pair{QStringLiteral("Oracle/Users"), session_.LogonUsername},
                                     std::pair{QStringLiteral("Oracle/Databases"), session_.LogonDatabase}}) {
        QStringList list = settings.value(key).toStringList();
        // Removing first keeps an entry from standing twice: A, B, C becomes C, A, B after a logon
        // with C. Beyond ten entries the oldest drops out.
        list.removeAll(value);
        list.prepend(value);
        settings.setValue(key, list.mid(0, 10));
    }
}

void TOracleLogon::Execute(TOracleSession& session, QWidget* parent) {
    TOracleLogon dialog(session, parent);
    dialog.exec();
}

}  // namespace sqlaccess
