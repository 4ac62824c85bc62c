/*
 * Builds the in-place editor of a cell, caps its text where the field has a byte limit, and tracks
 * it in editor_ until it is destroyed.
 */
#include "platform/dbtree/FieldEditorDelegate.h"

#include <QLineEdit>

#include "platform/dbtree/ByteLimitValidator.h"

namespace dbview {

TFieldEditorDelegate::TFieldEditorDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* TFieldEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && MaxBytes)
        TByteLimitValidator::install(line, MaxBytes(index));
    editor_ = editor;
    return editor;
}

void TFieldEditorDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // A newer editor may already have taken the place of this one in editor_, so only the tracked
    // editor resets it.
    if (editor == editor_)
        editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

}  // namespace dbview
