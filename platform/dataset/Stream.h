// Byte streams of the framework: the abstract stream and the in-memory stream that blob
// fields hand out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dataset {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
  public:
    virtual ~TStream() = default;

    // Reads or writes up to `count` bytes at the position and moves it; returns the count done.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size();
    virtual void SetSize(int64_t size) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

    // Exactly `count` bytes, or "Stream read error" / "Stream write error".
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies `count` bytes from `source` (its whole content from the start when 0).
    int64_t CopyFrom(TStream& source, int64_t count);
    // The bytes from the position to the end.
    std::string ReadRest();
};

class TMemoryStream : public TStream {
  public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(data_.size()); }
    void SetSize(int64_t size) override;

    const std::string& Bytes() const { return data_; }
    void Clear();
    // Raises "Cannot open file" / "Cannot create file" when the file cannot be used.
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;

  protected:
    // Called after every change of the content.
    virtual void Changed() {}

  private:
    std::string data_;
    int64_t position_ = 0;
};

}  // namespace dataset
