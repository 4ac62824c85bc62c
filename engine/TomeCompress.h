// Compression of blob values: the compressor base, the zlib compressor with its stored
// form (int32 length header, then a zlib stream, or -length and the raw bytes when
// compressing does not pay), the registry of compressors and the compression manager.
#pragma once

#include <string>
#include <vector>

#include "engine/TomeDataProcess.h"

namespace tome {

class TCompressAlgo : public TDataProcessAlgo {
  public:
    using TDataProcessAlgo::TDataProcessAlgo;
    virtual void EncodeStream(const std::string& source, std::string& dest) = 0;
    virtual void DecodeStream(const std::string& source, std::string& dest) = 0;
    virtual void SetLevel(int) {}
    virtual int GetLevel() const { return 1; }
};

class TCompAlgo_Zlib : public TCompressAlgo {
  public:
    using TCompressAlgo::TCompressAlgo;
    void EncodeStream(const std::string& source, std::string& dest) override;
    void DecodeStream(const std::string& source, std::string& dest) override;
    void SetLevel(int level) override { level_ = level; }
    int GetLevel() const override { return level_; }

  private:
    int zlibLevel() const;
    int level_ = 1;
};

// A compressor class of the registry: makes an object with the given owner.
using TCompressAlgoClass = TAlgoRegistry<TCompressAlgo>::AlgoClass;
using TCompressAlgoEntry = TAlgoRegistry<TCompressAlgo>::Entry;

// Registered compressors in registration order; "ZLIB" is built in.
const std::vector<TCompressAlgoEntry>& CompressAlgoNames();
// Appends the class, or renames its entry when it is registered already.
void RegisterCompressAlgo(TCompressAlgoClass algoClass, const std::string& name);
// The class registered under the name (compared without case), or null.
TCompressAlgoClass FindCompressAlgo(const std::string& name);

class TCompressMgr : public TDataProcessMgr<TCompressAlgo> {
  public:
    using TDataProcessMgr::TDataProcessMgr;
    // "Compression algorithm module '%s' not found" for an unregistered name.
    void SetAlgoName(const std::string& name);
    void EncodeStream(const std::string& source, std::string& dest);
    void DecodeStream(const std::string& source, std::string& dest);
};

}  // namespace tome
