/*
 * Runs jobs one at a time on a thread of their own while the caller waits. Each job is queued to
 * context_, an object living on that thread, and an exception it throws is carried back and raised
 * again in the caller.
 */
#include "platform/sqlaccess/SqlWorker.h"

#include <QCoreApplication>

#include <condition_variable>
#include <exception>
#include <mutex>

namespace sqlaccess {

TSqlWorker::TSqlWorker() : context_(new QObject) {
    context_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("sql-connection"));
}

TSqlWorker::~TSqlWorker() {
    if (!thread_.isRunning() && !thread_.isFinished()) {
        delete context_;  // never started: no thread ever owned it
        return;
    }
    thread_.quit();
    thread_.wait();
}

void TSqlWorker::run(const std::function<void()>& job) {
    std::mutex mutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr error;
    running_ = true;
    // The thread starts with the first job, so that connections never used cost no thread.
    if (!thread_.isRunning())
        thread_.start();
    // The lambda uses run()'s locals by reference, which holds because run() does not return
    // before done is set.
    QMetaObject::invokeMethod(
        context_,
        [&] {
            try {
                job();
            } catch (...) {
                error = std::current_exception();
            }
            // Notifying under the lock keeps the caller from returning and destroying doneSignal
            // while it is still in use.
            std::lock_guard lock(mutex);
            done = true;
            doneSignal.notify_all();
        },
        Qt::QueuedConnection);
    {
        std::unique_lock lock(mutex);
        while (!done) {
            if (processEvents_ && QCoreApplication::instance()) {
                // The job needs this mutex to report its end, so it is not held while events are
                // processed.
                lock.unlock();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                lock.lock();
                doneSignal.wait_for(lock, std::chrono::milliseconds(5), [&] { return done; });
            } else {
                doneSignal.wait(lock, [&] { return done; });
            }
        }
    }
    running_ = false;
    if (error)
        std::rethrow_exception(error);
}

}  // namespace sqlaccess
