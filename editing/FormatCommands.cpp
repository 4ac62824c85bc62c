/*
 * Applies fonts, colours, alignment and indents to the note, and keeps the font boxes in step with
 * the caret. A command first stores the chosen value in the data module's working font or colour,
 * or in the conversion object, and then passes the editor a conversion code. The code carries no
 * value itself, so storing has to come first. In the other direction, a change of the caret's
 * style refills the boxes under a flag that keeps this from being taken for user input.
 */
#include "editing/FormatCommands.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QTabWidget>

#include "datamodule/Tdm.h"
#include "editing/StyleConversion.h"
#include "platform/codeedit/TSynEdit.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/Prompts.h"

TFormatCommands::TFormatCommands(const TEditingWidgets& widgets, TStyleConversion& conversion)
    : w_(widgets), conversion_(conversion) {
    if (w_.cmbFont) {
        w_.cmbFont->addItems(QFontDatabase::families());
        // No font is shown as chosen until the caret's style is known.
        w_.cmbFont->setCurrentIndex(-1);
        w_.cmbFont->setEnabled(true);
        // activated is emitted for the user's choice only, so setting the index from code does not
        // restyle the text.
        QObject::connect(w_.cmbFont, &QComboBox::activated, w_.cmbFont, [this] { cmbFontChange(); });
    }
    if (w_.cmbFontSize) {
        w_.cmbFontSize->setEnabled(true);
        // editTextChanged also fires when code sets the text, hence the flag. It fires per
        // keystroke too: typing 12 applies 1 and then 12.
        QObject::connect(w_.cmbFontSize, &QComboBox::editTextChanged, w_.cmbFontSize, [this] {
            if (!showingCaretStyle_)
                cmbFontSizeChange();
        });
    }
    QObject::connect(w_.editor, &TRichViewEdit::curTextStyleChanged, w_.editor,
                     [this] { RichViewEdit1CurTextStyleChanged(); });
    // Fills the boxes for the starting caret position, for which no signal has come yet.
    RichViewEdit1CurTextStyleChanged();
}

namespace {

// The font dialog's font for a text style: name, size, style set, colour, character set.
ui::FontChoice fontOf(const TRVTextStyle& s) {
    ui::FontChoice f;
    f.font = QFont(s.fontName, s.size);
    f.font.setBold(s.bold);
    f.font.setItalic(s.italic);
    f.font.setUnderline(s.underline);
    f.font.setStrikeOut(s.strikeOut);
    f.color = s.color;
    f.charset = s.charset;
    return f;
}

}  // namespace

const TRVTextStyle& TFormatCommands::caretStyle() const {
    return w_.editor->rvStyle().text(w_.editor->currentTextStyleNo());
}

void TFormatCommands::convertText(int conversion) {
    w_.editor->applyStyleConversion(conversion);
}

void TFormatCommands::tbBoldClick() {
    convertText(cvBold);
}

void TFormatCommands::tbItalicClick() {
    convertText(cvItalic);
}

void TFormatCommands::tbUnderlineClick() {
    convertText(cvUnderline);
}

void TFormatCommands::cmbFontChange() {
    // A name that is not in the list gives index -1, and the working font then keeps its family.
    if (w_.cmbFont->currentIndex() >= 0)
        w_.dm->fd.font.setFamily(w_.cmbFont->currentText());
    if (w_.noteEditorShown())
        convertText(cvFontName);
    else if (w_.sqlEditorShown())
        w_.sqlEditor->setFont(w_.dm->fd.font);
}

void TFormatCommands::cmbFontSizeChange() {
    bool number = false;
    const int typed = w_.cmbFontSize->currentText().trimmed().toInt(&number);
    // Empty or non-numeric text counts as the default size.
    const int size = number ? typed : kDefaultSize;
    if (w_.noteEditorShown()) {
        // The font dialog's limits hold for the working font too.
        w_.dm->fd.font.setPointSize(std::clamp(size, 1, 72));
        convertText(cvFontSize);
    } else if (w_.sqlEditorShown() && size > 0) {
        // Starts from the SQL editor's own font, so only its size changes. Zero and negative sizes
        // are ignored here, while for the note they are raised to 1, and 100 is lowered to 72.
        QFont font = w_.sqlEditor->font();
        font.setPointSize(size);
        w_.sqlEditor->setFont(font);
    }
    if (w_.pgcData)
        w_.pgcData->setFont(w_.dm->fd.font);
}

void TFormatCommands::tbnFontInfoClick() {
    ui::FontChoice& fd = w_.dm->fd;
    // The dialog opens with the caret's font. On cancel the text is unchanged, but the working
    // font keeps these values.
    fd = fontOf(caretStyle());
    const std::optional<ui::FontChoice> chosen = ui::Prompts::instance().chooseFont(fd);
    if (!chosen)
        return;
    fd = *chosen;
    convertText(cvFont);
}

// The working colour takes the initial value even if the dialog is cancelled; the text changes
// only after a choice.
void TFormatCommands::chooseColor(const QColor& initial, int conversion) {
    w_.dm->cd = initial;
    const std::optional<QColor> chosen = ui::Prompts::instance().chooseColor(w_.dm->cd);
    if (!chosen)
        return;
    w_.dm->cd = *chosen;
    convertText(conversion);
}

void TFormatCommands::N84Click() {
    chooseColor(caretStyle().color, cvColor);
}

void TFormatCommands::N85Click() {
    const QColor back = caretStyle().backColor;
    // A style without a background has an invalid colour, so the dialog starts from white.
    chooseColor(back.isValid() ? back : QColor(255, 255, 255), cvBackColor);
}

void TFormatCommands::menu_get_font_styleClick() {
    const TRVTextStyle& s = caretStyle();
    w_.dm->fd = fontOf(s);
    w_.dm->cd = s.backColor;  // "none" included
}

void TFormatCommands::menu_apply_fontClick() {
    // Font and background are two conversions; the group lets one undo take both back.
    w_.editor->beginUndoGroup();
    convertText(cvFont);
    convertText(cvBackColor);
    w_.editor->endUndoGroup();
}

void TFormatCommands::align(TRVAlignment alignment) {
    // Has to be set before the call below, which names only the kind of change and not the
    // alignment wanted.
    conversion_.pendingAlignment = alignment;
    w_.editor->applyParaStyleConversion(pcAlignment);
}

void TFormatCommands::ToolButton7Click() {
    w_.editor->applyParaStyleConversion(pcIndentLess);
}

void TFormatCommands::ToolButton1Click() {
    w_.editor->applyParaStyleConversion(pcIndentMore);
}

void TFormatCommands::RichViewEdit1CurTextStyleChanged() {
    const TRVTextStyle& s = caretStyle();
    showingCaretStyle_ = true;
    // A font that is not installed gives -1 from findText and leaves the box without a choice.
    if (w_.cmbFont)
        w_.cmbFont->setCurrentIndex(w_.cmbFont->findText(s.fontName));
    if (w_.cmbFontSize)
        w_.cmbFontSize->setEditText(QString::number(s.size));
    showingCaretStyle_ = false;
    // Kept apart from the box, so later callers get the caret's size even while the box holds
    // half-typed text.
    rememberedFontSize_ = s.size;
}
