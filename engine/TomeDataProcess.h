// Common ground of the compression and encryption layer: the progress events of an
// open database, the algorithm base and the manager base.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/TomeNames.h"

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

// The process-wide list of the algorithms of one kind: names and the classes that make
// them, in registration order. Names are compared without regard to case.
template <class Algo>
class TAlgoRegistry {
  public:
    using AlgoClass = std::unique_ptr<Algo> (*)(const TTomeProgressEvents* owner);
    struct Entry {
        std::string Name;
        AlgoClass Class;
    };

    explicit TAlgoRegistry(std::vector<Entry> builtIn) : entries_(std::move(builtIn)) {}
    const std::vector<Entry>& Entries() const {
        std::lock_guard<std::mutex> g(mutex_);
        return entries_;
    }
    // Appends the class, or renames its entry when it is registered already.
    void Register(AlgoClass algoClass, const std::string& name) {
        std::lock_guard<std::mutex> g(mutex_);
        for (Entry& e : entries_)
            if (e.Class == algoClass) {
                e.Name = name;
                return;
            }
        entries_.push_back({name, algoClass});
    }
    // The class registered under the name, or null.
    AlgoClass Find(const std::string& name) const {
        std::lock_guard<std::mutex> g(mutex_);
        for (const Entry& e : entries_)
            if (SameName(e.Name, name))
                return e.Class;
        return nullptr;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// Base of the two managers: the owner and the current algorithm, which it owns.
template <class Algo>
class TDataProcessMgr {
  public:
    explicit TDataProcessMgr(const TTomeProgressEvents* owner) : owner_(owner) {}
    bool HasAlgo() const { return algo_ != nullptr; }

  protected:
    using ProgressSlot = TTomeProgressEvent TTomeProgressEvents::*;
    Algo& algo() const;  // "General error" when none is selected
    // Makes an algorithm of `algoClass` current (kept when it is already) and routes its
    // progress to the owner's events `encoded` and `decoded`.
    void selectAlgo(typename TAlgoRegistry<Algo>::AlgoClass algoClass, ProgressSlot encoded,
                    ProgressSlot decoded);
    const TTomeProgressEvents* owner_;
    std::unique_ptr<Algo> algo_;
    typename TAlgoRegistry<Algo>::AlgoClass algoClass_ = nullptr;
};

[[noreturn]] void NoAlgorithmError();

template <class Algo>
void TDataProcessMgr<Algo>::selectAlgo(typename TAlgoRegistry<Algo>::AlgoClass algoClass, ProgressSlot encoded,
                                       ProgressSlot decoded) {
    if (algo_ && algoClass_ == algoClass)
        return;
    algo_ = algoClass(owner_);
    algoClass_ = algoClass;
    if (!owner_)
        return;
    const TTomeProgressEvents* o = owner_;
    algo_->OnEncodeProgress = [o, encoded](int p) {
        if (o->*encoded)
            (o->*encoded)(p);
    };
    algo_->OnDecodeProgress = [o, decoded](int p) {
        if (o->*decoded)
            (o->*decoded)(p);
    };
}

template <class Algo>
Algo& TDataProcessMgr<Algo>::algo() const {
    if (!algo_)
        NoAlgorithmError();
    return *algo_;
}

}  // namespace tome
