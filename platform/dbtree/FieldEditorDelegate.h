// The in-place editor of the data-bound views: a line edit limited to the bytes of the
// string field it edits. It remembers the editor that is open, so a view can write the
// pending text into the field when the dataset asks for it (before a post).
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <cstddef>
#include <functional>

namespace dbview {

class TFieldEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit TFieldEditorDelegate(QObject* parent = nullptr);

    // Bytes the field behind `index` holds; 0 means no limit.
    std::function<std::size_t(const QModelIndex& index)> MaxBytes;

    // The editor open right now, or nullptr.
    QWidget* openEditor() const { return editor_; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  private:
    mutable QPointer<QWidget> editor_;
};

}  // namespace dbview
