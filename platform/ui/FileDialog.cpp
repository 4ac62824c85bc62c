/*
 * Asks Prompts for files and carries the answer into the next run's settings.
 */
#include "platform/ui/FileDialog.h"

namespace ui {

bool FileDialog::execute() {
    Prompts& p = Prompts::instance();
    const std::optional<FileChoice> choice =
        mode_ == Mode::Open ? p.openFiles(settings_) : p.saveFile(settings_);
    // An empty list counts as Cancel, so front() below has an element.
    if (!choice || choice->files.isEmpty())
        return false;
    files_ = choice->files;
    settings_.fileName = files_.front();
    settings_.filterIndex = choice->filterIndex;
    return true;
}

}  // namespace ui
