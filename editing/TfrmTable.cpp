/*
 * Asks for a column count and a row count and is accepted when both are at least 1 and their
 * product fits `room`. The spin boxes take any int, so btnOKClick is where the counts are checked.
 * `room` has to be set before the user confirms: at its initial 0 even a 1 by 1 table is refused.
 */
#include "editing/TfrmTable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <climits>

#include "platform/richedit/RVDocModel.h"
#include "platform/ui/Prompts.h"

TfrmTable::TfrmTable(QWidget* parent) : QDialog(parent) {
    setObjectName("frmTable");
    setWindowTitle(QStringLiteral("创建表格"));
    auto spin = [this](const char* name, int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(INT_MIN, INT_MAX);  // unbounded; OK checks the counts
        s->setValue(value);
        return s;
    };
    se1 = spin("se1", 3);
    se2 = spin("se2", 4);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btn1 = new QPushButton(QStringLiteral("取消"), this);
    btn1->setObjectName("btn1");

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("请输入列数:   "), se1);
    form->addRow(QStringLiteral("请输入行数:   "), se2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btn1);
    form->addRow(buttons);
    form->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &TfrmTable::btnOKClick);
    connect(btn1, &QPushButton::clicked, this, &QDialog::reject);
}

// Centres the dialog on its parent's window. Without a parent, placement is left to Qt.
void TfrmTable::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

void TfrmTable::btnOKClick() {
    // This test comes first so that two negative counts cannot slip through as a positive product:
    // -2 by -3 would be 6 cells.
    if (se1->value() < 1 || se2->value() < 1) {
        ui::Prompts::instance().showWarning(QString::fromUtf8(kCountTooSmall));
        (se1->value() < 1 ? se1 : se2)->setFocus();
        return;
    }
    // The product is taken in 64 bits, since 50000 by 50000 is 2,500,000,000 and exceeds an int.
    if (qint64(se1->value()) * se2->value() > room) {
        ui::Prompts::instance().showWarning(tooManyCellsText(room));
        se2->setFocus();
        return;
    }
    accept();
}

QString TfrmTable::tooManyCellsText(int room) {
    return QString::fromUtf8(kTooManyCells).arg(kMaxTableCells).arg(room);
}
