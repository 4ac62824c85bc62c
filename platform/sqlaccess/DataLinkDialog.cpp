/*
 * Turns a connection string into form fields and the fields back into a string.
 * setConnectionString reads the keys that have a field, and connectionString builds a new string
 * from the fields alone. testConnection opens a trial connection with that same string, so it
 * tests what is on screen before OK is pressed.
 */
#include "platform/sqlaccess/DataLinkDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/sqlaccess/ConnectionString.h"
#include "platform/sqlaccess/SqlConnection.h"
#include "platform/sqlaccess/SqlError.h"
#include "platform/ui/Prompts.h"

namespace sqlaccess {

namespace {
// The order matches the provider box: index 0 is MySQL and 1 SQL Server, and the constructor and
// setConnectionString select by these numbers.
const char* const kProviders[] = {"MySQLProv", "SQLOLEDB.1"};
}

TDataLinkDialog::TDataLinkDialog(SqlKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    setWindowTitle(QStringLiteral("Data Link Properties"));
    provider = new QComboBox(this);
    provider->addItem(QStringLiteral("MySQL / MariaDB"), QString::fromLatin1(kProviders[0]));
    provider->addItem(QStringLiteral("SQL Server (FreeTDS)"), QString::fromLatin1(kProviders[1]));
    provider->setCurrentIndex(kind == skSqlServer ? 1 : 0);
    host = new QLineEdit(this);
    port = new QSpinBox(this);
    port->setRange(0, 65535);
    // A spin box shows its special text at the minimum of the range, here 0.
    port->setSpecialValueText(QStringLiteral("(default)"));
    user = new QLineEdit(this);
    password = new QLineEdit(this);
    password->setEchoMode(QLineEdit::Password);
    database = new QLineEdit(this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Provider:"), provider);
    form->addRow(QStringLiteral("&Host:"), host);
    form->addRow(QStringLiteral("P&ort:"), port);
    form->addRow(QStringLiteral("&User name:"), user);
    form->addRow(QStringLiteral("Pass&word:"), password);
    form->addRow(QStringLiteral("&Database:"), database);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role neither accepts nor rejects the dialog, so it stays open during a test.
    auto* test = buttons->addButton(QStringLiteral("&Test connection"), QDialogButtonBox::ActionRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(test, &QPushButton::clicked, this, &TDataLinkDialog::testConnection);
}

void TDataLinkDialog::setConnectionString(const QString& text) {
    const TConnectionString s = TConnectionString::Parse(text);
    // Only the start is compared, in lower case, so "SQLOLEDB.1" matches "sqloledb". A provider
    // that fits no group leaves the selection as it was.
    const QString p = s.value(QStringLiteral("Provider")).toLower();
    if (p.startsWith(QLatin1String("sqloledb")) || p.startsWith(QLatin1String("sqlncli")))
        provider->setCurrentIndex(1);
    else if (p.startsWith(QLatin1String("mysql")))
        provider->setCurrentIndex(0);
    host->setText(s.value(QStringLiteral("Data Source")));
    // A missing or non-numeric port reads as 0 and shows as "(default)".
    port->setValue(s.value(QStringLiteral("Port")).toInt());
    user->setText(s.value(QStringLiteral("User ID")));
    password->setText(s.value(QStringLiteral("Password")));
    database->setText(s.value(QStringLiteral("Initial Catalog")));
}

QString TDataLinkDialog::connectionString() const {
    TConnectionString s;
    s.set(QStringLiteral("Provider"), provider->currentData().toString());
    s.set(QStringLiteral("Data Source"), host->text().trimmed());
    // No Port key is written for 0, which setConnectionString reads back as 0.
    if (port->value() > 0)
        s.set(QStringLiteral("Port"), QString::number(port->value()));
    s.set(QStringLiteral("User ID"), user->text());
    // Host and database are trimmed but the password is not, as spaces can belong to it; toString
    // quotes it where needed.
    s.set(QStringLiteral("Password"), password->text());
    if (!database->text().trimmed().isEmpty())
        s.set(QStringLiteral("Initial Catalog"), database->text().trimmed());
    return s.toString();
}

void TDataLinkDialog::testConnection() {
    TADOConnection probe(QStringLiteral("test"), kind_);
    probe.ConnectionString = connectionString();
    try {
        // A TSqlError from either call skips the success message.
        probe.Open();
        probe.Close();
        ui::Prompts::instance().showMessage(QStringLiteral("Test connection succeeded."));
    } catch (const TSqlError& e) {
        ui::Prompts::instance().showError(QStringLiteral("Test connection failed: ") + e.message());
    }
}

}  // namespace sqlaccess
