// Common ground of the compression and encryption layer: the progress events of an
// open database, the algorithm base and the manager base.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tome {

// Progress of long transformations, 0 to 100; set by the database that owns the file.
using TTomeProgressEvent = std::function<void(int percent)>;

struct TTomeProgressEvents {
    TTomeProgressEvent OnCompressProgress;
    TTomeProgressEvent OnUncompressProgress;
    TTomeProgressEvent OnEncryptProgress;
    TTomeProgressEvent OnDecryptProgress;
};

// Base of every algorithm object. The owner is the events of the database file the
// algorithm's manager belongs to, or null for a manager without owner.
class TDataProcessAlgo {
  public:
    explicit TDataProcessAlgo(const TTomeProgressEvents* owner) : owner_(owner) {}
    virtual ~TDataProcessAlgo() = default;

    TTomeProgressEvent OnEncodeProgress;
    TTomeProgressEvent OnDecodeProgress;

  protected:
    void reportEncode(int percent) const {
        if (OnEncodeProgress)
            OnEncodeProgress(percent);
    }
    void reportDecode(int percent) const {
        if (OnDecodeProgress)
            OnDecodeProgress(percent);
    }
    const TTomeProgressEvents* owner_;
};

// round(done / total * 100), 0 for an empty total.
int ProgressPercent(size_t done, size_t total);

// Base of the two managers: the owner and the current algorithm, which it owns.
template <class Algo>
class TDataProcessMgr {
  public:
    explicit TDataProcessMgr(const TTomeProgressEvents* owner) : owner_(owner) {}
    bool HasAlgo() const { return algo_ != nullptr; }

  protected:
    Algo& algo() const;  // "General error" when none is selected
    const TTomeProgressEvents* owner_;
    std::unique_ptr<Algo> algo_;
    const void* algoClass_ = nullptr;  // registry class of algo_
};

[[noreturn]] void NoAlgorithmError();

template <class Algo>
Algo& TDataProcessMgr<Algo>::algo() const {
    if (!algo_)
        NoAlgorithmError();
    return *algo_;
}

}  // namespace tome
