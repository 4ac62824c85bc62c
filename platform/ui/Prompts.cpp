/*
 * Directs callers to the installed prompts or, with none installed, to the Qt dialogs.
 */
#include "platform/ui/Prompts.h"

#include "platform/ui/QtPrompts.h"

#include <atomic>

namespace ui {
namespace {

// Not owned: whoever installs an object must keep it alive until it is replaced.
std::atomic<Prompts*> installed{nullptr};

}  // namespace

YesNoCancel Prompts::confirmOrCancel(const QString& text, DefaultButton defaultButton) {
    return confirm(text, defaultButton) ? YesNoCancel::Yes : YesNoCancel::No;
}

Prompts& Prompts::instance() {
    if (Prompts* p = installed.load())
        return *p;
    // Built at the first call that finds nothing installed.
    static QtPrompts qtPrompts;
    return qtPrompts;
}

Prompts* Prompts::setInstance(Prompts* prompts) {
    return installed.exchange(prompts);
}

}  // namespace ui
