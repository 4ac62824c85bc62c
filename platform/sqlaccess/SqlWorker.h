// One thread on which a database connection lives: Qt SQL connections may only be used by
// the thread that made them. run() hands a job to the thread and waits for it; while it
// waits it can keep the caller's window painting and answering keys.
#pragma once

#include <QObject>
#include <QThread>

#include <functional>

namespace sqlaccess {

class TSqlWorker {
  public:
    TSqlWorker();
    ~TSqlWorker();
    TSqlWorker(const TSqlWorker&) = delete;
    TSqlWorker& operator=(const TSqlWorker&) = delete;

    // Runs `job` on the thread and returns when it is done; its exception reaches the caller.
    void run(const std::function<void()>& job);
    // Whether run() processes the caller's events while it waits (window stays responsive).
    void setProcessEvents(bool on) { processEvents_ = on; }
    bool running() const { return running_; }

  private:
    QThread thread_;
    QObject* context_;
    bool processEvents_ = false;
    bool running_ = false;
};

}  // namespace sqlaccess
