// The prompts of the command-line tool: messages go to standard error, questions are
// answered as cancelled (a tool run has no one to ask).
#pragma once

#include "platform/ui/Prompts.h"

namespace notebook_maker {

class StderrPrompts : public ui::Prompts {
  public:
    void showWarning(const QString& text) override;
    bool confirm(const QString& text, ui::DefaultButton defaultButton) override;
    void showMessage(const QString& text) override;
    void showError(const QString& text, const QString& caption = QString()) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    std::optional<QString> askPassword(const QString& databaseName) override;
    std::optional<ui::FileChoice> openFiles(const ui::FileDialogSpec& spec) override;
    std::optional<ui::FileChoice> saveFile(const ui::FileDialogSpec& spec) override;
    std::optional<ui::FontChoice> chooseFont(const ui::FontChoice& initial) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
};

}  // namespace notebook_maker
