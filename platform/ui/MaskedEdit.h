// Password fields: what is typed shows as one "*" per character.
#pragma once

class QLineEdit;
class QWidget;

namespace ui {

QLineEdit* NewMaskedEdit(QWidget* parent);
void MaskEdit(QLineEdit& edit);

}  // namespace ui
