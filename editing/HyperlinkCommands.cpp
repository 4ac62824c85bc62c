/*
 * Inserts a link from the dialog's answers and opens a link's target after a question. Insertion
 * first notes the caret's text style, paragraph style and size, then applies the link style, has
 * the size box handler convert it to that size, inserts the title and restores the noted styles.
 * All edits lie in one undo group.
 */
#include "editing/HyperlinkCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "editing/TfrmUrl.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Shell.h"

THyperlinkCommands::THyperlinkCommands(const TEditingWidgets& w, std::function<int()> rememberedFontSize,
                                       std::function<void()> sizeBoxChange)
    : w_(w), rememberedFontSize_(std::move(rememberedFontSize)), sizeBoxChange_(std::move(sizeBoxChange)) {
    OnShowDialog = [](TfrmUrl& form) { return form.exec() == QDialog::Accepted; };
    // The connection lasts as long as the editor, and its lambda uses this object, which therefore
    // has to outlive the editor's signals.
    QObject::connect(w_.editor, &TCustomRichView::jump, w_.editor,
                     [this](const QString& tag) { RichViewEdit1Jump(tag); });
}

void THyperlinkCommands::menuURLClick() {
    TRichViewEdit& editor = *w_.editor;
    if (editor.isReadOnly())
        return;
    const int textNo = editor.currentTextStyleNo();
    const int paraNo = editor.currentParaStyleNo();
    // Taken now: applying the link style below makes the caret's style, and so the
    // remembered size, the link style's own.
    const int size = rememberedFontSize_();
    TfrmUrl form(w_.window);
    form.edtURL->setText(QStringLiteral("http://"));
    // Leaving before the undo group opens means a cancelled dialog adds no undo step.
    if (!OnShowDialog(form))
        return;
    const QString target = form.edtURL->text();
    const QString title = form.edtTitle->text();

    editor.beginUndoGroup();
    editor.applyTextStyle(kLinkStyle);
    // The link takes the size of the text around it: the size box converts the link style.
    if (w_.cmbFontSize) {
        // Setting the text would run the change handler through the box's own signal; blocked, the
        // conversion runs once, by the call below.
        const QSignalBlocker quiet(w_.cmbFontSize);
        w_.cmbFontSize->setEditText(QString::number(size));
    }
    sizeBoxChange_();
    editor.insertTextItem(title, target);
    editor.applyParaStyle(paraNo);
    // Restored before the space goes in, so the space and what is typed next have the old style
    // and stay outside the link.
    editor.applyTextStyle(textNo);
    editor.insertText(QStringLiteral(" "));
    editor.endUndoGroup();
    editor.reformat();
}

void THyperlinkCommands::RichViewEdit1Jump(const QString& target) {
    // The default button is No, so a hasty Enter opens nothing.
    if (ui::Prompts::instance().confirm(QString::fromUtf8(kOpenQuestion) + QStringLiteral("\r\n") + target,
                                        ui::DefaultButton::No))
        ui::OpenOrWarn(target);
}
