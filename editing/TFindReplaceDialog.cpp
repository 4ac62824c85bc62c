/*
 * Builds one of two search dialogs from a single constructor and reports clicks through the
 * signals find, replace and replaceAll; it does no searching itself. The kind chosen at
 * construction decides whether the replacement field and its two buttons exist; in a find dialog
 * their pointers stay null, which updateButtons and replaceText allow for. A receiver reads
 * findText, replaceText and options when a signal arrives. The action buttons are enabled only
 * while there is text to find.
 */
#include "editing/TFindReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFindReplaceDialog::TFindReplaceDialog(Kind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    const bool replacing = kind == Kind::Replace;
    setObjectName(replacing ? "rd" : "FindDialog1");
    setWindowTitle(replacing ? QStringLiteral("替换") : QStringLiteral("查找"));
    setModal(false);

    auto* grid = new QGridLayout(this);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName("edtFind");
    edtFind->setMinimumWidth(240);
    auto* findLabel = new QLabel(QStringLiteral("查找内容(&N):"), this);
    findLabel->setBuddy(edtFind);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(edtFind, 0, 1);
    // Next free grid row: 1 in a find dialog, 2 once the replacement field has taken row 1. The
    // options and the button column are placed by it.
    int row = 1;
    if (replacing) {
        edtReplace = new QLineEdit(this);
        edtReplace->setObjectName("edtReplace");
        auto* replaceLabel = new QLabel(QStringLiteral("替换为(&P):"), this);
        replaceLabel->setBuddy(edtReplace);
        grid->addWidget(replaceLabel, row, 0);
        grid->addWidget(edtReplace, row, 1);
        ++row;
    }
    chkWholeWord = new QCheckBox(QStringLiteral("全字匹配(&W)"), this);
    chkWholeWord->setObjectName("chkWholeWord");
    chkMatchCase = new QCheckBox(QStringLiteral("区分大小写(&C)"), this);
    chkMatchCase->setObjectName("chkMatchCase");
    grpDirection = new QGroupBox(QStringLiteral("方向"), this);
    grpDirection->setObjectName("grpDirection");
    // Both radio buttons have the group box as parent, which makes them exclude each other and
    // lets the box disable them together.
    rbUp = new QRadioButton(QStringLiteral("向上(&U)"), grpDirection);
    rbUp->setObjectName("rbUp");
    rbDown = new QRadioButton(QStringLiteral("向下(&D)"), grpDirection);
    rbDown->setObjectName("rbDown");
    rbDown->setChecked(true);
    auto* directions = new QHBoxLayout(grpDirection);
    directions->addWidget(rbUp);
    directions->addWidget(rbDown);
    // The replace dialog searches down only.
    grpDirection->setEnabled(!replacing);
    auto* options = new QVBoxLayout;
    options->addWidget(chkWholeWord);
    options->addWidget(chkMatchCase);
    auto* lower = new QHBoxLayout;
    lower->addLayout(options);
    lower->addWidget(grpDirection);
    grid->addLayout(lower, row, 0, 1, 2);

    auto* buttons = new QVBoxLayout;
    btnFindNext = new QPushButton(QStringLiteral("查找下一个(&F)"), this);
    btnFindNext->setObjectName("btnFindNext");
    // Enter in a text field therefore triggers the next search.
    btnFindNext->setDefault(true);
    buttons->addWidget(btnFindNext);
    connect(btnFindNext, &QPushButton::clicked, this, &TFindReplaceDialog::find);
    if (replacing) {
        btnReplace = new QPushButton(QStringLiteral("替换(&R)"), this);
        btnReplace->setObjectName("btnReplace");
        btnReplaceAll = new QPushButton(QStringLiteral("全部替换(&A)"), this);
        btnReplaceAll->setObjectName("btnReplaceAll");
        buttons->addWidget(btnReplace);
        buttons->addWidget(btnReplaceAll);
        connect(btnReplace, &QPushButton::clicked, this, &TFindReplaceDialog::replace);
        connect(btnReplaceAll, &QPushButton::clicked, this, &TFindReplaceDialog::replaceAll);
    }
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    // Hiding leaves the widgets alive, so texts and options are still there when the dialog is
    // shown again.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::hide);
    // Spans the field rows and the options row: two rows in a find dialog, three in a replace
    // dialog.
    grid->addLayout(buttons, 0, 2, row + 1, 1);
    // Keeps the dialog at its layout's size hint, so the user can't resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(edtFind, &QLineEdit::textChanged, this, &TFindReplaceDialog::updateButtons);
    // No textChanged has arrived yet for the empty field, so the buttons' first state is set by
    // hand.
    updateButtons();
}

void TFindReplaceDialog::updateButtons() {
    const bool any = !edtFind->text().isEmpty();
    for (QPushButton* b : {btnFindNext, btnReplace, btnReplaceAll})
        if (b)
            b->setEnabled(any);
}

QString TFindReplaceDialog::findText() const {
    return edtFind->text();
}

void TFindReplaceDialog::setFindText(const QString& text) {
    edtFind->setText(text);
}

QString TFindReplaceDialog::replaceText() const {
    return edtReplace ? edtReplace->text() : QString();
}

TRVSearchOptions TFindReplaceDialog::options() const {
    TRVSearchOptions o;
    o.matchCase = chkMatchCase->isChecked();
    o.wholeWord = chkWholeWord->isChecked();
    // Tests the kind first, so a replace dialog searches down whatever state the disabled radio
    // buttons hold.
    o.down = kind_ == Kind::Replace || rbDown->isChecked();
    return o;
}

void TFindReplaceDialog::showDialog() {
    show();
    raise();
    activateWindow();
    // Focus plus selection lets the user type a new search text straight over the old one.
    edtFind->setFocus();
    edtFind->selectAll();
}
