// Hint words in the note editor: Alt+/ offers the lines of the current column's hint
// file (ProgramFolder + column + ".txt", code page 936) that start with the word at the
// caret, and the chosen one replaces the word; "自定义提示单词" opens a hint file in the
// user's text editor.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

#include "editing/EditingWidgets.h"

class QMenu;

class THintWords : public QObject {
  public:
    static constexpr const char* kFileFilter = "提示单词文件(*.txt)|*.txt";

    // Watches the note editor for Alt+/.
    explicit THintWords(const TEditingWidgets& w, QObject* parent = nullptr);

    // The column of the document in the editor; the main window sets it.
    std::function<QString()> CurrentColumn;

    // The hint-word menu at the caret (10 pixels lower), its items the matching lines.
    void ShowMenu();
    // "自定义提示单词": a hint file chosen in the program folder goes to the shell.
    void EditHintFile();

    // The menu and the list of the last Alt+/.
    QMenu* popWords() const { return popWords_; }
    const QStringList& words() const { return words_; }
    // The lines of `lines` a menu offers for `word`: in order, blank ones left out, and,
    // for a word, those whose first characters equal it ignoring case.
    static QStringList Matching(const QStringList& lines, const QString& word);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void reload(const QString& column);
    void choose(const QString& word);

    TEditingWidgets w_;
    QMenu* popWords_;
    QStringList words_;
};
