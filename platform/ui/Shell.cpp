#include "platform/ui/Shell.h"

#include "platform/ui/DesktopShell.h"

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

}  // namespace ui
