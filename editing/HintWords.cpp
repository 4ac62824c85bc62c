/*
 * Turns Alt+/ in the note editor into a menu of hint words. Letting the key go takes the word at
 * the caret, rereads the current column's file into words_, filters it and fills the one menu that
 * is reused each time. A chosen item later selects the word again and replaces it. words_ keeps
 * the whole file, while the menu holds just the matches.
 */
#include "editing/HintWords.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>

#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/ProgramFolder.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Text936.h"

THintWords::THintWords(const TEditingWidgets& w, QObject* parent)
    : QObject(parent), w_(w), popWords_(new QMenu(w.editor)) {
    popWords_->setObjectName("popWords");
    w_.editor->installEventFilter(this);
}

QStringList THintWords::Matching(const QStringList& lines, const QString& word) {
    QStringList offered;
    // Both sides are compared in upper case: "se" offers "SELECT" and "Set". A line shorter than
    // the word can't match, since left() then returns the whole line.
    const QString prefix = word.toUpper();
    for (const QString& line : lines) {
        // Trimming serves this test alone: a line with leading spaces is offered with them and
        // matches only a word that starts the same way.
        if (line.trimmed().isEmpty())
            continue;
        if (!word.isEmpty() && line.left(word.size()).toUpper() != prefix)
            continue;
        offered << line;
    }
    return offered;
}

void THintWords::reload(const QString& column) {
    // Cleared before the file is opened, so a column without a hint file gets an empty list and
    // not the words of the previous column.
    words_.clear();
    QFile file(ui::ProgramFolder::path() + column + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The bytes are split before decoding, which can't cut a character in two: the second byte of
    // a code page 936 character is never as low as a line feed. "a\r\nb\r\n" gives "a\r", "b\r"
    // and an empty piece.
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        words_ << ui::Text936::decode(line.toStdString());
    }
    // The line break after the last line starts no line of its own.
    if (!words_.isEmpty() && words_.last().isEmpty())
        words_.removeLast();
}

void THintWords::ShowMenu() {
    TRichViewEdit& editor = *w_.editor;
    const QString word = editor.wordAtCaret();
    // Clearing also deletes the actions the menu owns, and with them the connections to the
    // previous lines.
    popWords_->clear();
    reload(CurrentColumn ? CurrentColumn() : QString());
    for (const QString& line : Matching(words_, word)) {
        // A caption takes no accelerator of its own: an '&' stays an '&'.
        QAction* item = popWords_->addAction(QString(line).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The lambda keeps the line as read, not the caption: "a&b" is added as "a&&b" but
        // inserted as "a&b".
        connect(item, &QAction::triggered, this, [this, line] { choose(line); });
    }
    popWords_->popup(editor.caretScreenPos() + QPoint(0, 10));
}

void THintWords::choose(const QString& word) {
    TRichViewEdit& editor = *w_.editor;
    // The word is selected only now, so that the insertion replaces it; dismissing the menu leaves
    // text and selection as they were.
    editor.selectWordAtCaret();
    // The hint takes the replaced word's style and target: a word of a link stays in it.
    editor.insertTextItem(word, editor.textCursor().charFormat().stringProperty(RVFormat::Tag));
}

void THintWords::EditHintFile() {
    ui::FileDialogSpec spec;
    spec.initialDir = ui::ProgramFolder::path();
    spec.filter = QString::fromUtf8(kFileFilter);
    const auto choice = ui::Prompts::instance().openFiles(spec);
    // Cancelling, choosing nothing and naming a file that doesn't exist all end here without a
    // message.
    if (!choice || choice->files.isEmpty() || !QFileInfo(choice->files.front()).isFile())
        return;
    ui::OpenOrWarn(choice->files.front());
}

bool THintWords::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (watched == w_.editor && (press || event->type() == QEvent::KeyRelease) && !w_.editor->isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt is tested as one bit, so the shortcut also works with further modifiers held down.
        if (key->key() == Qt::Key_Slash && (key->modifiers() & Qt::AltModifier)) {
            // The menu opens when the key is let go; pressed, Alt+/ types nothing.
            if (!press)
                ShowMenu();
            // Press and release are both consumed, so the editor sees neither.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
