// A file dialog that keeps its settings between uses, as the program's shared dialogs do:
// the filter, title and folder set by one command stay for the next, and after a run the
// chosen file becomes the proposed name.
#pragma once

#include "platform/ui/Prompts.h"

namespace ui {

class FileDialog {
  public:
    enum class Mode { Open, Save };

    explicit FileDialog(Mode mode) : mode_(mode) {}

    Mode mode() const { return mode_; }
    FileDialogSpec& settings() { return settings_; }
    const FileDialogSpec& settings() const { return settings_; }

    // Shows the dialog through Prompts::instance(). On OK: files() holds the chosen files,
    // the settings' fileName the first of them and filterIndex the filter in use; returns
    // true. On Cancel nothing changes and the result is false.
    bool execute();

    const QStringList& files() const { return files_; }
    QString fileName() const { return settings_.fileName; }

  private:
    Mode mode_;
    FileDialogSpec settings_;
    QStringList files_;
};

}  // namespace ui
