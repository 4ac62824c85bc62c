// Every modal question the program asks goes through Prompts, so the program can run
// against the real dialogs or against a scripted stand-in in tests.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace ui {

// Caption of the warning box (ShowWarning) and of the yes/no box (Confirm).
inline constexpr const char* kWarningCaption = "系统提示:";
inline constexpr const char* kConfirmCaption = "请确认！";
// Caption of the password question of an encrypted database.
inline constexpr const char* kPasswordCaption = "要求输入密码：";

enum class DefaultButton { Yes, No };
// The answer of a yes/no/cancel box.
enum class YesNoCancel { Yes, No, Cancel };

// Settings of one run of an open or save dialog.
struct FileDialogSpec {
    QString title;        // empty: the dialog's own title
    QString filter;       // "描述|*.ext|描述2|*.a;*.b"
    int filterIndex = 1;  // 1-based index of the filter selected at start
    QString initialDir;
    QString fileName;               // proposed name (save) or preselected file (open)
    QString defaultExt;             // without dot; added to a name typed without extension
    bool overwritePrompt = false;   // save: ask before replacing an existing file
    bool multiSelect = false;       // open: several files may be chosen
    bool noReadOnlyReturn = false;  // open: a read-only file is refused, the dialog stays
};

// What the user chose in a file dialog.
struct FileChoice {
    QStringList files;    // full paths, in the dialog's order; one entry unless multi-select
    int filterIndex = 1;  // 1-based index of the filter selected when the dialog closed
};

// A font as the font commands carry it: the font proper, its colour and its character set.
struct FontChoice {
    QFont font;
    QColor color = Qt::black;
    int charset = 1;  // carried through unchanged; the dialog does not edit it
};

class Prompts {
  public:
    virtual ~Prompts() = default;

    // Modal warning box, caption kWarningCaption, one OK button.
    virtual void showWarning(const QString& text) = 0;
    // Yes/no box, caption kConfirmCaption; true on Yes.
    virtual bool confirm(const QString& text, DefaultButton defaultButton) = 0;
    // Yes/no/cancel box, caption kConfirmCaption; closing it is Cancel. Prompts with no
    // one to ask answer as their yes/no box does.
    virtual YesNoCancel confirmOrCancel(const QString& text, DefaultButton defaultButton);
    // Plain message box captioned with the application's title.
    virtual void showMessage(const QString& text) = 0;
    // Error box (error icon, OK). An empty caption stands for the application's title:
    // that is the application's standard error box.
    virtual void showError(const QString& text, const QString& caption = QString()) = 0;
    // Input box pre-filled with `initial`; nullopt when cancelled.
    virtual std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                             const QString& initial) = 0;
    // Password of the database `databaseName` (file name without folder); nullopt when cancelled.
    virtual std::optional<QString> askPassword(const QString& databaseName) = 0;
    // Open dialog; nullopt when cancelled.
    virtual std::optional<FileChoice> openFiles(const FileDialogSpec& spec) = 0;
    // Save dialog; nullopt when cancelled.
    virtual std::optional<FileChoice> saveFile(const FileDialogSpec& spec) = 0;
    // Font dialog starting from `initial`; sizes are kept within 1..72.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
    // Colour dialog starting from `initial`.
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;

    // The prompts the program uses. Until one is installed these are the Qt dialogs.
    static Prompts& instance();
    // Installs `prompts` (nullptr: back to the Qt dialogs); returns the one installed before.
    // The caller keeps ownership.
    static Prompts* setInstance(Prompts* prompts);
};

// Installs prompts for the lifetime of this object and restores the previous ones after.
class ScopedPrompts {
  public:
    explicit ScopedPrompts(Prompts& prompts) : previous_(Prompts::setInstance(&prompts)) {}
    ~ScopedPrompts() { Prompts::setInstance(previous_); }
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

  private:
    Prompts* previous_;
};

}  // namespace ui
