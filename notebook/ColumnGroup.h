// The column radio group: one item per shown column, text the column name with "*"
// when the current node's document in it has text.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

class TColumnGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit TColumnGroup(QWidget* parent = nullptr);

    void clearItems();
    void addItem(const QString& text);
    int count() const { return static_cast<int>(buttons_.size()); }
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    int indexOf(const QString& text) const;
    // The item of column `column` (its text with or without "*"); -1 when none.
    int indexOfColumn(const QString& column) const;
    // -1 when none is selected; setting it raises no click.
    int itemIndex() const;
    void setItemIndex(int index);
    // Items per row.
    void setColumns(int columns);
    int columns() const { return columns_; }

    // A column item's text up to its first "*".
    static QString ColumnNameOf(const QString& itemText);

  signals:
    // The user clicked an item other than the selected one.
    void itemClicked(int index);

  private:
    void relayout();

    QButtonGroup* group_;
    QGridLayout* grid_;
    std::vector<QRadioButton*> buttons_;
    int columns_ = 5;
    int checkedAtPress_ = -1;  // the selected item when the click began
};
