#include "exchange/LoopPacer.h"

#include <QCoreApplication>
#include <QProgressBar>

#include "engine/TomeDBDataSet.h"
#include "engine/TomeDatabase.h"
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
        pacer_.release();
        // Taken again after the answer; when another process keeps it now, the loop's
        // operations go on taking it one by one.
        struct Again {
            TLoopPacer& p;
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
    ui::Prompts& inner_;
    ui::ScopedPrompts scoped_;
};

TLoopPacer::TLoopPacer(tome::TTomeDBDataSet& table, QProgressBar* bar)
    : table_(table), bar_(bar), prompts_(std::make_unique<FreePrompts>(*this)) {
    sincePause_.start();
    hold();
}

TLoopPacer::~TLoopPacer() {
    release();
}

// Asked each time: the table may have been closed meanwhile, its file going with it.
tome::TTomeFileIO* TLoopPacer::file() const {
    tome::TTomeDatabase* db = table_.Database();
    return db && db->FileIO().IsOpen() ? &db->FileIO() : nullptr;
}

void TLoopPacer::hold() {
    held_ = file();
    if (held_)
        held_->LockFile();
}

void TLoopPacer::release() {
    // A file that is no longer the table's took its lock with it.
    if (held_ && held_ == file())
        held_->UnlockFile();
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
    sincePause_.start();
    hold();
}
