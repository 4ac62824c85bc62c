/*
 * Shows the running executable's version and the database version kept under settings key 6 in two
 * read-only boxes. Each show event runs fill(), which refreshes both boxes and writes the program
 * version to key 7, where the news page in web/WebPanes.cpp reads it. The dialog keeps a reference
 * to the settings, so they must outlive it.
 */
#include "web/TfrmVersion.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "datamodule/Settings.h"
#include "platform/ui/FileVersion.h"

namespace web {

TfrmVersion::TfrmVersion(TSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setWindowTitle(QStringLiteral("当前程序版本信息"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->setReadOnly(true);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("程序当前版本号"), Edit1);
    form->addRow(QStringLiteral("数据库当前版本号"), Edit2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(close, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border
}

QString TfrmVersion::ProgramVersion() {
    const auto version = ui::ReadFileVersion(QCoreApplication::applicationFilePath());
    return version ? version->text() : QStringLiteral("0.0.0.0");
}

void TfrmVersion::fill() {
    const QString program = ProgramVersion();
    Edit1->setText(program);
    Edit2->setText(settings_.ReadSetting(6));
    settings_.WriteSetting(7, program);
}

void TfrmVersion::showEvent(QShowEvent* event) {
    fill();
    QDialog::showEvent(event);
    // Centres the dialog on the parent's top-level window: a parent 1000 wide at x = 100 has its
    // centre at 599, a dialog 300 wide at 149, so x becomes 450.
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

}  // namespace web
