/*
 * Keeps a process-wide pointer to the replacement Shell; while it is null, callers get a
 * DesktopShell built on first use. exchange returns the previous pointer, possibly null, so it can
 * be restored later.
 */
#include "platform/ui/Shell.h"

#include "platform/ui/DesktopShell.h"
#include "platform/ui/Prompts.h"

#include <atomic>

namespace ui {
namespace {

std::atomic<Shell*> installed{nullptr};

}  // namespace

Shell& Shell::instance() {
    if (Shell* s = installed.load())
        return *s;
    static DesktopShell desktop;
    return desktop;
}

Shell* Shell::setInstance(Shell* shell) {
    return installed.exchange(shell);
}

bool OpenOrWarn(const QString& path) {
    if (Shell::instance().open(path))
        return true;
    Prompts::instance().showWarning(path + QString::fromUtf8(kNoApplication));
    return false;
}

}  // namespace ui
