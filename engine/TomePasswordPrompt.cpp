/*
 * Holds one process-wide password callback, swapped and copied under a mutex.
 */
#include "engine/TomePasswordPrompt.h"

#include <mutex>

namespace tome {
namespace {

std::mutex& promptMutex() {
    static std::mutex m;
    return m;
}

TTomePasswordPrompt& installedPrompt() {
    static TTomePasswordPrompt prompt;
    return prompt;
}

}  // namespace

TTomePasswordPrompt SetPasswordPrompt(TTomePasswordPrompt prompt) {
    std::lock_guard<std::mutex> g(promptMutex());
    std::swap(installedPrompt(), prompt);
    return prompt;
}

bool RunPasswordPrompt(const std::string& fileName, std::string& password) {
    TTomePasswordPrompt prompt;
    {
        std::lock_guard<std::mutex> g(promptMutex());
        // Copied here and called after the lock is released, so a prompt waiting for its user does
        // not block SetPasswordPrompt and may even call it.
        prompt = installedPrompt();
    }
    if (!prompt)
        return false;
    return prompt(fileName, password);
}

}  // namespace tome
