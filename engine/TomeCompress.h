// Compression of blob values: the compressor base, the zlib compressor with its stored
// form (int32 length header, then a zlib stream, or -length and the raw bytes when
// compressing does not pay), the registry of compressors and the compression manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/TomeDataProcess.h"

namespace tome {

// The largest ratio deflate reaches; a length header announcing more is damaged.
constexpr int64_t kMaxInflateRatio = 1032;
// The read error of a compressed value that does not unpack to the length it announces.
[[noreturn]] void UnpackError();

class TCompressAlgo : public TDataProcessAlgo {
  public:
    using TDataProcessAlgo::TDataProcessAlgo;
    virtual void EncodeStream(const std::string& source, std::string& dest) = 0;
    virtual void DecodeStream(const std::string& source, std::string& dest) = 0;
    virtual void SetLevel(int) {}
    virtual int GetLevel() const { return 1; }
};

// Values up to a whole-value limit go through libdeflate in one call (the same zlib
// stream format, faster); longer ones through zlib's stream, which reports progress as
// it goes. The coder states live as long as the object and are reset between values.
class TCompAlgo_Zlib : public TCompressAlgo {
  public:
    explicit TCompAlgo_Zlib(const TTomeProgressEvents* owner);
    ~TCompAlgo_Zlib() override;
    void EncodeStream(const std::string& source, std::string& dest) override;
    void DecodeStream(const std::string& source, std::string& dest) override;
    void SetLevel(int level) override { level_ = level; }
    int GetLevel() const override { return level_; }
    // The level zlib is called with.
    int ZlibLevel() const;

  private:
    struct Coders;
    size_t deflateWhole(const std::string& source, std::string& dest);
    size_t deflateStream(const std::string& source, std::string& dest);
    bool inflateWhole(const char* in, size_t packed, std::string& out);
    void inflateStream(const char* in, size_t packed, std::string& out);
    int level_ = 1;
    std::unique_ptr<Coders> coders_;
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
    // The current compressor when it is the built-in zlib one (which can also code a value
    // piece by piece), else null.
    const TCompAlgo_Zlib* Zlib() const { return dynamic_cast<const TCompAlgo_Zlib*>(algo_.get()); }
};

}  // namespace tome
