/*
 * Lets the user pick a data-link file or type a connection string, with passwords masked on
 * screen. setConnectionString stores the string given, its passwords and the masked form;
 * typedString compares the text field with that masked form and either returns the stored string
 * or swaps the masks back. Browsing and building both end in setConnectionString, so their results
 * are shown and masked in the same way.
 */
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

namespace {

// When masks are swapped back, a password value equal to this text counts as a mask.
const QString kMask = QStringLiteral("********");

bool isPasswordKey(const QString& key) {
    return key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0;
}

bool isNestedKey(const QString& key) {
    return key.compare(QLatin1String("Extended Properties"), Qt::CaseInsensitive) == 0;
}

// Replaces the password values (also those inside Extended Properties) with the mask, or,
// with `reveal`, the masks with the passwords in `hidden`, in the order they stand.
QString swapPasswords(const QString& text, QStringList& hidden, bool reveal) {
    // The nested call shares `hidden`: masking appends to it and revealing takes from its front,
    // so outer and inner passwords stand in one common order. Masking "Password=a;Extended
    // Properties='PWD=b'" leaves the list a, b.
    TConnectionString s = TConnectionString::Parse(text);
    bool changed = false;
    // The loop runs over a copy, since set() writes into the list being read.
    for (const auto& [key, value] : QList(s.items())) {
        if (isPasswordKey(key) && !value.isEmpty()) {
            if (!reveal) {
                hidden << value;
                s.set(key, kMask);
                changed = true;
            } else if (value == kMask && !hidden.isEmpty()) {
                s.set(key, hidden.takeFirst());
                changed = true;
            }
        } else if (isNestedKey(key)) {
            const QString inner = swapPasswords(value, hidden, reveal);
            if (inner != value) {
                s.set(key, inner);
                changed = true;
            }
        }
    }
    // An unchanged string goes back as it came, with its own spacing and quotes; toString would
    // rewrite them.
    return changed ? s.toString() : text;
}

}  // namespace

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
    // Filling an empty combo box selects its first item, so the field is blanked again.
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
    // The radio buttons share a parent and exclude each other, so the signal of one covers both
    // directions.
    connect(useFile, &QRadioButton::toggled, this, follow);
    useString->setChecked(true);
    // Checking useString does not toggle useFile, which was never on, so the fields are set once
    // by hand.
    follow();
}

void TConnectionStringEditor::setConnectionString(const QString& value) {
    if (IsDataLinkReference(value)) {
        QString path = value.mid(int(qstrlen(kFileNamePrefix))).trimmed();
        const QFileInfo info(path);
        // A file in the data-link folder is shown by its bare name; connectionString() puts the
        // folder back.
        if (QDir(info.absolutePath()) == QDir(DataLinkFolder()))
            path = info.fileName();
        useFile->setChecked(true);
        fileName->setCurrentText(path);
        text->clear();
    } else {
        // Passwords are shown masked; the masks stand for them until replaced.
        useString->setChecked(true);
        original_ = value;
        // swapPasswords appends, so the passwords of an earlier string must go first.
        passwords_.clear();
        shown_ = swapPasswords(value, passwords_, false);
        text->setText(shown_);
    }
}

QString TConnectionStringEditor::typedString() const {
    const QString typed = text->text();
    if (typed == shown_)
        return original_;
    // Revealing takes entries out of the list it is given; the copy keeps passwords_ whole for
    // later calls.
    QStringList passwords = passwords_;
    return swapPasswords(typed, passwords, true);
}

QString TConnectionStringEditor::connectionString() const {
    if (useString->isChecked())
        return typedString();
    const QString name = fileName->currentText().trimmed();
    if (name.isEmpty())
        return {};
    // A name with a slash is taken as a path, any other as a file in the data-link folder.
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
    // The dialog gets the real passwords, and its result is masked again on return; Cancel leaves
    // the editor as it was.
    dialog.setConnectionString(typedString());
    if (dialog.exec() == QDialog::Accepted)
        setConnectionString(dialog.connectionString());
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
