#include "platform/sqlaccess/ConnectionStringEditor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/sqlaccess/ConnectionString.h"
#include "platform/sqlaccess/DataLinkDialog.h"
#include "platform/ui/Prompts.h"

namespace sqlaccess {

TConnectionStringEditor::TConnectionStringEditor(const QString& componentName, SqlKind kind, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setWindowTitle(componentName + QStringLiteral(" ConnectionString"));
    auto* group = new QGroupBox(QStringLiteral("Source of Connection"), this);
    useFile = new QRadioButton(QStringLiteral("Use Data &Link File"), group);
    useString = new QRadioButton(QStringLiteral("Use &Connection String"), group);
    fileName = new QComboBox(group);
    fileName->setEditable(true);
    QStringList files = QDir(DataLinkFolder()).entryList({QStringLiteral("*.udl")}, QDir::Files);
    files.sort(Qt::CaseInsensitive);
    fileName->addItems(files);
    fileName->setCurrentText(QString());
    auto* browseButton = new QPushButton(QStringLiteral("&Browse..."), group);
    text = new QLineEdit(group);
    text->setMinimumWidth(420);
    auto* buildButton = new QPushButton(QStringLiteral("B&uild..."), group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(useFile, 0, 0, 1, 2);
    grid->addWidget(fileName, 1, 0);
    grid->addWidget(browseButton, 1, 1);
    grid->addWidget(useString, 2, 0, 1, 2);
    grid->addWidget(text, 3, 0);
    grid->addWidget(buildButton, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browseButton, &QPushButton::clicked, this, &TConnectionStringEditor::browse);
    connect(buildButton, &QPushButton::clicked, this, &TConnectionStringEditor::build);
    auto follow = [this] {
        fileName->setEnabled(useFile->isChecked());
        text->setEnabled(useString->isChecked());
    };
    connect(useFile, &QRadioButton::toggled, this, follow);
    useString->setChecked(true);
    follow();
}

void TConnectionStringEditor::setConnectionString(const QString& value) {
    if (IsDataLinkReference(value)) {
        QString path = value.mid(int(qstrlen(kFileNamePrefix))).trimmed();
        const QFileInfo info(path);
        if (QDir(info.absolutePath()) == QDir(DataLinkFolder()))
            path = info.fileName();
        useFile->setChecked(true);
        fileName->setCurrentText(path);
        text->clear();
    } else {
        useString->setChecked(true);
        text->setText(value);
    }
}

QString TConnectionStringEditor::connectionString() const {
    if (useString->isChecked())
        return text->text();
    const QString name = fileName->currentText().trimmed();
    if (name.isEmpty())
        return {};
    const QString path = name.contains(QLatin1Char('/')) ? name : QDir(DataLinkFolder()).filePath(name);
    return QLatin1String(kFileNamePrefix) + path;
}

void TConnectionStringEditor::browse() {
    ui::FileDialogSpec spec;
    spec.filter = QStringLiteral("Microsoft Data Links (*.udl)|*.udl|All Files (*.*)|*.*");
    spec.initialDir = DataLinkFolder();
    if (auto choice = ui::Prompts::instance().openFiles(spec); choice && !choice->files.isEmpty()) {
        useFile->setChecked(true);
        setConnectionString(QLatin1String(kFileNamePrefix) + choice->files.first());
    }
}

void TConnectionStringEditor::build() {
    TDataLinkDialog dialog(kind_, this);
    dialog.setConnectionString(text->text());
    if (dialog.exec() == QDialog::Accepted)
        text->setText(dialog.connectionString());
}

bool TConnectionStringEditor::Edit(const QString& componentName, QString& value, QWidget* parent,
                                   SqlKind kind) {
    TConnectionStringEditor editor(componentName, kind, parent);
    editor.setConnectionString(value);
    if (editor.exec() != QDialog::Accepted)
        return false;
    value = editor.connectionString();
    return true;
}

}  // namespace sqlaccess
