/*
 * Pairs hold() with release(): the constructor and the end of a pause take the file lock, and a
 * pause, a prompt or the destructor gives it back. held_ carries the state between them: the
 * database whose lock was taken, or null when none is held. While the object lives, its prompt
 * wrapper stands in for the prompts in use and sends each question through the same pair.
 */
#include "exchange/LoopPacer.h"

#include <QCoreApplication>
#include <QProgressBar>

#include "engine/TomeDatabase.h"
#include "engine/TomeTable.h"
#include "platform/ui/Prompts.h"

namespace {
constexpr qint64 kPauseInterval = 40;  // ms
}  // namespace

// The prompts in use, each asked with the lock let go.
class TLoopPacer::FreePrompts : public ui::Prompts {
  public:
    explicit FreePrompts(TLoopPacer& pacer)
        : pacer_(pacer), inner_(ui::Prompts::instance()), scoped_(*this) {}

  private:
    template <typename Ask>
    auto free(Ask ask) -> decltype(ask()) {
        // The answer is built before `again` is destroyed, so the lock is retaken only once the
        // user has answered, and also when the prompt throws.
        pacer_.release();
        // Taken again after the answer; when another process keeps it now, the loop's
        // operations go on taking it one by one.
        struct Again {
            TLoopPacer& p;
            // An exception leaving a destructor would end the program, so a failed hold() is
            // swallowed here and held_ stays null.
            ~Again() {
                try {
                    p.hold();
                } catch (...) {
                }
            }
        } again{pacer_};
        return ask();
    }

  public:
    void showWarning(const QString& text) override {
        free([&] { inner_.showWarning(text); });
    }
    bool confirm(const QString& text, ui::DefaultButton defaultButton) override {
        return free([&] { return inner_.confirm(text, defaultButton); });
    }
    void showMessage(const QString& text) override {
        free([&] { inner_.showMessage(text); });
    }
    void showError(const QString& text, const QString& caption) override {
        free([&] { inner_.showError(text, caption); });
    }
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override {
        return free([&] { return inner_.inputText(caption, prompt, initial); });
    }
    std::optional<QString> askPassword(const QString& databaseName) override {
        return free([&] { return inner_.askPassword(databaseName); });
    }
    std::optional<ui::FileChoice> openFiles(const ui::FileDialogSpec& spec) override {
        return free([&] { return inner_.openFiles(spec); });
    }
    std::optional<ui::FileChoice> saveFile(const ui::FileDialogSpec& spec) override {
        return free([&] { return inner_.saveFile(spec); });
    }
    std::optional<ui::FontChoice> chooseFont(const ui::FontChoice& initial) override {
        return free([&] { return inner_.chooseFont(initial); });
    }
    std::optional<QColor> chooseColor(const QColor& initial) override {
        return free([&] { return inner_.chooseColor(initial); });
    }

  private:
    TLoopPacer& pacer_;
    // Must be initialized before scoped_ installs this object, or each prompt would forward to
    // itself; the member order ensures it.
    ui::Prompts& inner_;
    ui::ScopedPrompts scoped_;
};

TLoopPacer::TLoopPacer(tome::TTomeTable& table, QProgressBar* bar)
    : table_(table), bar_(bar), prompts_(std::make_unique<FreePrompts>(*this)) {
    sincePause_.start();
    hold();
}

TLoopPacer::~TLoopPacer() {
    release();
}

void TLoopPacer::hold() {
    // Asked each time: the events of a pause may have closed the table.
    tome::TTomeDatabase* db = table_.Database();
    if (db && db->Connected()) {
        db->LockFile();
        // Set only after LockFile() returns: if that throws, held_ stays null and release()
        // unlocks nothing.
        held_ = db;
    }
}

void TLoopPacer::release() {
    // A database that is no longer the table's took its hold with it.
    if (held_ && held_ == table_.Database())
        held_->UnlockFile();
    // Makes a second release() do nothing, as when a prompt has already let the lock go.
    held_ = nullptr;
}

void TLoopPacer::step() {
    if (sincePause_.elapsed() >= kPauseInterval)
        pause();
}

void TLoopPacer::pause() {
    release();
    if (bar_ && bar_->isVisible())
        bar_->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarted after the events, so handling them does not use up the next interval; waiting in
    // hold() does count towards it.
    sincePause_.start();
    hold();
}
