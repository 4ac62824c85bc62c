/*
 * Shows a set of radio buttons in a grid and reports when the user picks a different one. A
 * button's position in the vector is also its id in the button group and determines its grid cell,
 * so items are only appended or cleared all together.
 */
#include "notebook/ColumnGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TColumnGroup::TColumnGroup(QWidget* parent) : QGroupBox(QStringLiteral("栏目"), parent) {
    group_ = new QButtonGroup(this);
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(6, 2, 6, 2);
    // A click on the item that is already selected changes nothing and is not reported.
    connect(group_, &QButtonGroup::idPressed, this, [this] { checkedAtPress_ = group_->checkedId(); });
    // The press arrives before the selection changes, so checkedAtPress_ still holds the old item.
    // With item 2 selected, clicking 3 reports 3 and clicking 2 reports nothing.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id != checkedAtPress_)
            emit itemClicked(id);
    });
}

void TColumnGroup::clearItems() {
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
}

void TColumnGroup::addItem(const QString& text) {
    auto* b = new QRadioButton(text, this);
    // count() is read before the button is added to the vector, so the id equals the index it is
    // about to get.
    group_->addButton(b, count());
    buttons_.push_back(b);
    relayout();
}

QString TColumnGroup::itemText(int index) const {
    return index >= 0 && index < count() ? buttons_[index]->text() : QString();
}

void TColumnGroup::setItemText(int index, const QString& text) {
    if (index >= 0 && index < count())
        buttons_[index]->setText(text);
}

int TColumnGroup::indexOf(const QString& text) const {
    for (int i = 0; i < count(); ++i) {
        if (buttons_[i]->text() == text)
            return i;
    }
    return -1;
}

int TColumnGroup::indexOfColumn(const QString& column) const {
    for (int i = 0; i < count(); ++i) {
        // Compares without the marker, so "Notes*" is found as "Notes"; indexOf needs the exact
        // text.
        if (ColumnNameOf(buttons_[i]->text()) == column)
            return i;
    }
    return -1;
}

int TColumnGroup::itemIndex() const {
    return group_->checkedId();
}

void TColumnGroup::setItemIndex(int index) {
    if (index >= 0 && index < count()) {
        buttons_[index]->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for that one call.
    if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

void TColumnGroup::setColumns(int columns) {
    // At least one, because relayout divides by this value.
    columns_ = std::max(1, columns);
    relayout();
}

void TColumnGroup::relayout() {
    for (QRadioButton* b : buttons_)
        grid_->removeWidget(b);
    // Fills row by row: with 5 columns, item 7 goes to row 1, column 2.
    for (int i = 0; i < count(); ++i)
        grid_->addWidget(buttons_[i], i / columns_, i % columns_);
}

QString TColumnGroup::ColumnNameOf(const QString& itemText) {
    const int star = itemText.indexOf(QLatin1Char('*'));
    return star < 0 ? itemText : itemText.left(star);
}
