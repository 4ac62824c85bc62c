#include "platform/ui/MaskedEdit.h"

#include <QLineEdit>

namespace ui {

void MaskEdit(QLineEdit& edit) {
    edit.setEchoMode(QLineEdit::Password);
    // 42 is "*"; the style's own mask character differs between styles.
    edit.setStyleSheet(edit.styleSheet() + QStringLiteral(" QLineEdit { lineedit-password-character: 42; }"));
}

QLineEdit* NewMaskedEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    MaskEdit(*edit);
    return edit;
}

}  // namespace ui
