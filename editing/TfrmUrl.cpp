/*
 * Collects a link's title and target, the target either typed or taken from a file picker. OK
 * accepts the two fields as they stand, and the results stay in edtTitle and edtURL. The picker
 * can fill both fields: it sets the target first, and the title is then derived from it.
 */
#include "editing/TfrmUrl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/Prompts.h"

TfrmUrl::TfrmUrl(QWidget* parent) : QDialog(parent) {
    setObjectName("frmUrl");
    setWindowTitle(QStringLiteral("创建超级链接"));
    edtTitle = new QLineEdit(this);
    edtTitle->setObjectName("edtTitle");
    edtURL = new QLineEdit(QStringLiteral("http://"), this);
    edtURL->setObjectName("edtURL");
    edtURL->setMinimumWidth(320);
    openFile = new QPushButton(QStringLiteral("链接到本地文件"), this);
    openFile->setObjectName("openFile");
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName("Button2");
    auto* note = new QLabel(QStringLiteral("说明：添加的URL请先按下CTRL，再单击。"), this);
    note->setObjectName("Label2");

    auto* grid = new QGridLayout(this);
    auto* titleLabel = new QLabel(QStringLiteral("标题："), this);
    titleLabel->setBuddy(edtTitle);
    auto* urlLabel = new QLabel(QStringLiteral("链接："), this);
    urlLabel->setBuddy(edtURL);
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(edtTitle, 0, 1, 1, 2);
    grid->addWidget(urlLabel, 1, 0);
    grid->addWidget(edtURL, 1, 1);
    grid->addWidget(openFile, 1, 2);
    grid->addWidget(note, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 3, 0, 1, 3);
    // A fixed dialog border: the dialog keeps the size of its contents.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(openFile, &QPushButton::clicked, this, &TfrmUrl::openFileClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Centres on the screen's available area, which leaves out space reserved for things like a
// taskbar. With no screen the position stays as it is.
void TfrmUrl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// The leading character decides which delimiters count, so a colon or backslash inside a Unix name
// is kept: "/tmp/a:b" gives "a:b", "C:\docs\a.txt" gives "a.txt" and "C:a.txt" gives "a.txt". With
// no delimiter the search returns -1, and mid(0) yields the whole text.
QString TfrmUrl::fileNamePart(const QString& target) {
    const qsizetype cut =
        target.startsWith(QLatin1Char('/'))
            ? target.lastIndexOf(QLatin1Char('/'))
            : std::max(target.lastIndexOf(QLatin1Char('\\')), target.lastIndexOf(QLatin1Char(':')));
    return target.mid(cut + 1);
}

void TfrmUrl::openFileClick() {
    ui::FileDialogSpec spec;
    spec.filter = QStringLiteral("所有文件(*.*)|*.*");
    // A cancelled picker or an empty list leaves the target unchanged; of several files the first
    // is taken.
    if (std::optional<ui::FileChoice> choice = ui::Prompts::instance().openFiles(spec);
        choice && !choice->files.isEmpty())
        edtURL->setText(choice->files.first());
    // Read after the target was set, so the title comes from the new file. A title the user has
    // already typed is kept.
    if (edtTitle->text().isEmpty())
        edtTitle->setText(fileNamePart(edtURL->text()));
}
