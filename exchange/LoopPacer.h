// Keeps the window alive through a long loop over the notebook's records. Between the
// loop's pauses it holds the notebook file's lock, so that the loop's many reads and
// writes take it once rather than once per record; every few hundredths of a second it
// pauses: the lock goes (another process may take its turn), the progress bar repaints
// and the window handles its pending events, user input excepted. A prompt shown meanwhile
// (a warning of a failed store) lets the lock go while it waits for the user.
#pragma once

#include <QElapsedTimer>

#include <memory>

class QProgressBar;
namespace tome {
class TTomeDatabase;
class TTomeTable;
}  // namespace tome

class TLoopPacer {
  public:
    // The table's file is held while the table is open; the bar may be null.
    TLoopPacer(tome::TTomeTable& table, QProgressBar* bar);
    ~TLoopPacer();
    TLoopPacer(const TLoopPacer&) = delete;
    TLoopPacer& operator=(const TLoopPacer&) = delete;

    // After each step of the loop: pauses when the time has come.
    void step();
    // Pauses now (at the end of the loop, so that its last position shows).
    void pause();

  private:
    class FreePrompts;

    void hold();
    void release();

    tome::TTomeTable& table_;
    QProgressBar* bar_;
    QElapsedTimer sincePause_;
    tome::TTomeDatabase* held_ = nullptr;
    std::unique_ptr<FreePrompts> prompts_;
};
