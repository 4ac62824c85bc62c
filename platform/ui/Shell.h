// Opening a file, folder or web address with the desktop's default application, behind an
// interface tests can replace.
#pragma once

#include <QString>

namespace ui {

class Shell {
  public:
    virtual ~Shell() = default;

    // Hands `target` (a path or an address) to the desktop; false when it was refused.
    virtual bool open(const QString& target) = 0;

    // The shell the program uses; the desktop's until another is installed.
    static Shell& instance();
    // Installs `shell` (nullptr: back to the desktop's); returns the one installed before.
    static Shell* setInstance(Shell* shell);
};

// After a path the desktop has no program for.
inline constexpr const char* kNoApplication = "：没有可以打开它的程序！";

// Opens `path` with the desktop; when no program takes it, warns with the path followed by
// kNoApplication, so the user is never left waiting for a window that will not come.
bool OpenOrWarn(const QString& path);

class ScopedShell {
  public:
    explicit ScopedShell(Shell& shell) : previous_(Shell::setInstance(&shell)) {}
    ~ScopedShell() { Shell::setInstance(previous_); }
    ScopedShell(const ScopedShell&) = delete;
    ScopedShell& operator=(const ScopedShell&) = delete;

  private:
    Shell* previous_;
};

}  // namespace ui
