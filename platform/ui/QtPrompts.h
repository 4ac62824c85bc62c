// Prompts shown with Qt's standard dialogs.
#pragma once

#include "platform/ui/Prompts.h"

class QFileDialog;
class QWidget;

namespace ui {

class FileFilter;

// Keeps no state between calls: each prompt builds its own dialog and destroys it before
// returning. The calls run a nested event loop, so timers and other events are still handled while
// a prompt is open.
class QtPrompts : public Prompts {
  public:
    void showWarning(const QString& text) override;
    bool confirm(const QString& text, DefaultButton defaultButton) override;
    YesNoCancel confirmOrCancel(const QString& text, DefaultButton defaultButton) override;
    void showMessage(const QString& text) override;
    // An empty caption is replaced by the application's title.
    void showError(const QString& text, const QString& caption = QString()) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    std::optional<QString> askPassword(const QString& databaseName) override;
    std::optional<FileChoice> openFiles(const FileDialogSpec& spec) override;
    std::optional<FileChoice> saveFile(const FileDialogSpec& spec) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;

  private:
    // Sets up `dialog` from `spec`: title, Qt filters, start folder and name, default suffix.
    static void applySpec(QFileDialog& dialog, const FileDialogSpec& spec, const FileFilter& filter);
    // Parent for the next dialog, found anew for each prompt; may be null.
    static QWidget* parentWidget();
    // Runs a dialog that applySpec has set up with the same `filter`; empty on cancel or when no
    // file is selected.
    static std::optional<FileChoice> runFileDialog(QFileDialog& dialog, const FileFilter& filter);
};

}  // namespace ui
