/*
 * Passes writes through to the inner stream until the shared counter reaches the planned number,
 * then fails, shortens or ends there. InstallFaultPlan hands the same plan and counter to each
 * stream it wraps, so the number runs across all of them.
 */
#include "engine/TomeFaultStream.h"

#include <unistd.h>

namespace tome {

namespace {
constexpr size_t kSectorSize = 512;
}  // namespace

void TTomeFaultStream::Write(int64_t offset, const void* buffer, size_t length) {
    // Counted before the plan is looked at, so a run with TFaultKind::None still tells how many
    // writes an operation makes.
    const int n = ++*writes_;
    if (plan_->Kind == TFaultKind::None || n != plan_->AtWrite) {
        inner_->Write(offset, buffer, length);
        return;
    }
    switch (plan_->Kind) {
        case TFaultKind::FailWrite:
            StreamWriteError();
        // For 5000 bytes, half is 2500, which holds 4 whole sectors, so 2048 bytes land. Below
        // 1024 bytes nothing does.
        case TFaultKind::ShortWrite:
            // Sectors are written whole: the first half of the sectors lands, the rest not.
            inner_->Write(offset, buffer, length / 2 / kSectorSize * kSectorSize);
            StreamWriteError();
        case TFaultKind::ExitProcess:
            // _exit runs no destructors or exit handlers, so nothing still held in memory is
            // written on the way out.
            _exit(3);
        case TFaultKind::None:
            break;
    }
}

void InstallFaultPlan(std::shared_ptr<TFaultPlan> plan, std::shared_ptr<int> writes) {
    SetStreamWrapper([plan, writes](std::shared_ptr<TTomeStream> s) -> std::shared_ptr<TTomeStream> {
        return std::make_shared<TTomeFaultStream>(std::move(s), plan, writes);
    });
}

}  // namespace tome
