// A stream wrapper for tests: counts writes and, at a chosen write, fails it, cuts it
// short (whole 512-byte sectors of its first half land) or ends the process, so that
// tests can see what an interrupted operation leaves.
// Installed with SetStreamWrapper (TomeStream.h).
#pragma once

#include <memory>

#include "engine/TomeStream.h"

namespace tome {

enum class TFaultKind { None, FailWrite, ShortWrite, ExitProcess };

struct TFaultPlan {
    TFaultKind Kind = TFaultKind::None;
    int AtWrite = 0;  // 1-based number of the write that goes wrong
};

class TTomeFaultStream : public TTomeStream {
  public:
    TTomeFaultStream(std::shared_ptr<TTomeStream> inner, std::shared_ptr<TFaultPlan> plan,
                     std::shared_ptr<int> writes)
        : inner_(std::move(inner)), plan_(std::move(plan)), writes_(std::move(writes)) {}

    void Read(int64_t offset, void* buffer, size_t length) override { inner_->Read(offset, buffer, length); }
    void Write(int64_t offset, const void* buffer, size_t length) override;
    int64_t Size() override { return inner_->Size(); }
    void Flush() override { inner_->Flush(); }
    bool Dirty() const override { return inner_->Dirty(); }
    bool TryLock() override { return inner_->TryLock(); }
    void Unlock() override { inner_->Unlock(); }

  private:
    std::shared_ptr<TTomeStream> inner_;
    std::shared_ptr<TFaultPlan> plan_;
    std::shared_ptr<int> writes_;
};

// Installs a wrapper that puts every stream opened from now on under `plan`; `writes`
// counts the writes of all of them. SetStreamWrapper({}) uninstalls it.
void InstallFaultPlan(std::shared_ptr<TFaultPlan> plan, std::shared_ptr<int> writes);

}  // namespace tome
