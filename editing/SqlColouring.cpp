/*
 * Colours SQL by a round trip: the text goes into the workbench's SQL editor, the exporter turns
 * it into RTF, and the RTF replaces the note editor's selection. ColourSelection() and
 * SpaceTyped() both end in colour() and differ in the route the RTF takes. The highlighter,
 * exporter and SQL editor are shared objects, so settings made here outlast the call, and a caller
 * that wants the SQL editor's old text back must restore it.
 */
#include "editing/SqlColouring.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include "datamodule/Tdm.h"
#include "platform/codeedit/TSynEdit.h"
#include "platform/codeedit/TSynExporterRTF.h"
#include "platform/codeedit/TSynSQLSyn.h"
#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RVMimeTypes.h"
#include "platform/richedit/RichViewEdit.h"

TSqlColouring::TSqlColouring(const TEditingWidgets& w, std::function<int()> rememberedFontSize,
                             QObject* parent)
    : QObject(parent), w_(w), rememberedFontSize_(std::move(rememberedFontSize)) {
    w_.editor->installEventFilter(this);
}

QString TSqlColouring::currentColumn() const {
    return CurrentColumn ? CurrentColumn() : QString();
}

// Ignores case, so "mysql" selects MySql. Any other column leaves the dialect of the previous call
// in force.
void TSqlColouring::chooseDialect(const QString& column) {
    const QString name = column.toUpper();
    TSynSQLSyn& highlighter = *w_.dm->SynSQLSyn1;
    if (name == QLatin1String("ORACLE"))
        highlighter.setSQLDialect(SqlDialect::Oracle);
    else if (name == QLatin1String("SQLSERVER"))
        highlighter.setSQLDialect(SqlDialect::SqlServer2000);
    else if (name == QLatin1String("MYSQL"))
        highlighter.setSQLDialect(SqlDialect::MySql);
}

bool TSqlColouring::colour(const QString& column, const QString& text, Route route) {
    chooseDialect(column);
    w_.sqlEditor->setHighlighter(w_.dm->SynSQLSyn1.get());
    TSynExporterRTF& exporter = *w_.dm->SynExporterRTF1;
    exporter.setFontSize(rememberedFontSize_());
    if (w_.cmbFont && !w_.cmbFont->currentText().isEmpty())
        exporter.setFontName(w_.cmbFont->currentText());
    // Done before the test for empty text, because colouring an empty selection is meant to empty
    // the SQL editor.
    w_.sqlEditor->setText(text);
    if (text.isEmpty())
        return false;
    // Needed on both routes: copyToClipboard() is given no text and relies on this export.
    const QByteArray rtf = exporter.exportAll(*w_.sqlEditor);
    if (route == Route::Clipboard) {
        exporter.copyToClipboard();
        w_.editor->paste();
    } else {
        QMimeData data;
        data.setData(RVMimeTypes::kRtf, rtf);
        w_.editor->insertFromMimeData(&data);
    }
    return true;
}

void TSqlColouring::ColourSelection() {
    if (w_.editor->isReadOnly())
        return;
    colour(currentColumn(), w_.editor->selectedText(), Route::Clipboard);
}

bool TSqlColouring::SpaceTyped() {
    TRichViewEdit& editor = *w_.editor;
    // Both styles are read now, since the inserted RTF brings its own.
    const int textStyle = editor.currentTextStyleNo();
    const int paraStyle = editor.currentParaStyleNo();
    // A word of a hyperlink keeps its link: coloured, it would lose its style and target.
    // At a link's end the caret's style is the plain one typing goes on in, while the
    // word at the caret is the link's last: the text beside the caret counts too.
    const auto& styles = editor.rvStyle().textStyles;
    const auto isLink = [&styles](int no) {
        return no >= 0 && no < int(styles.size()) && styles[size_t(no)].hyperlink;
    };
    QTextCursor beside(editor.document());
    beside.setPosition(editor.textCursor().position());
    if (isLink(textStyle) || isLink(RVFormat::textStyleOf(beside.charFormat())))
        return false;
    const QString word = editor.wordAtCaret();
    // Selected so that the coloured text replaces the word instead of following it.
    editor.selectWordAtCaret();
    // colour() overwrites this buffer even for an empty word, so it is restored on either outcome.
    const QString kept = w_.sqlEditor->text();
    const bool coloured = colour(currentColumn(), word, Route::Direct);
    if (coloured) {
        // Keeps a word typed in a list paragraph in its list.
        editor.applyParaStyle(paraStyle);
        editor.applyTextStyle(textStyle);
        editor.insertText(QStringLiteral(" "));
    }
    w_.sqlEditor->setText(kept);
    return coloured;
}

bool TSqlColouring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.editor && event->type() == QEvent::KeyPress && !w_.editor->isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // True swallows the key, as the space is already typed; false lets the editor type it.
        // Shift+Space counts as a plain space.
        if (key->key() == Qt::Key_Space && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return SpaceTyped();
    }
    return QObject::eventFilter(watched, event);
}
