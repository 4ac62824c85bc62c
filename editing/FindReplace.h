// Find and replace in the note document through the two non-modal dialogs: searches
// from the caret without wrapping, replaces the selected hit, counts what Replace All
// replaced.
#pragma once

#include <QString>
#include <memory>

#include "editing/EditingWidgets.h"
#include "platform/richedit/RichViewEdit.h"

class TFindReplaceDialog;

class TFindReplace {
  public:
    static constexpr const char* kFindDone = "查找完毕";
    static constexpr const char* kSearchEnded = "查找结束!";
    static constexpr const char* kReplacedCount = "共查找替换了%d次!";

    explicit TFindReplace(const TEditingWidgets& w);
    ~TFindReplace();

    // "查找" (Ctrl+F): shows the find dialog with the find text of its last use.
    void menuFindClick();
    // "查找/替换" (Ctrl+R): the first line of the selection becomes the find text.
    void menuFind_ReplaceClick();

    // The dialogs' buttons.
    void FindDialog1Find();
    void rdFind();
    void rdReplace(bool all);

    TFindReplaceDialog& FindDialog1() const { return *find_; }
    TFindReplaceDialog& rd() const { return *replace_; }

    // Replaces the selection when it equals `find` exactly, then every further hit from
    // there; returns how many were replaced. The search resumes after each replacement,
    // so a replacement holding the find text ends too. One undo step.
    static int ReplaceAll(TRichViewEdit& editor, const QString& find, const QString& replacement,
                          const TRVSearchOptions& options);

  private:
    // Replaces the selection with `replacement` when it is exactly `find`.
    static bool replaceSelection(TRichViewEdit& editor, const QString& find, const QString& replacement);

    TEditingWidgets w_;
    std::unique_ptr<TFindReplaceDialog> find_, replace_;
};
