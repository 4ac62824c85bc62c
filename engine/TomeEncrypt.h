// Encryption of stored values: the encryptor base, the bridges over the block ciphers,
// the registry of encryptors, the encryption manager (which rewinds the chain after
// every operation, so equal values always give equal stored bytes) and the password rules.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crypto/EncryptBase.h"
#include "engine/TomeDataProcess.h"

namespace tome {

class TEncryptAlgo : public TDataProcessAlgo {
  public:
    using TDataProcessAlgo::TDataProcessAlgo;
    // Whole values; dest may be the source. Processed in 4096-byte chunks without
    // rewinding the chain in between, so the result equals one buffer operation.
    virtual void EncodeStream(const std::string& source, std::string& dest);
    virtual void DecodeStream(const std::string& source, std::string& dest);
    virtual void SetMode(uint8_t mode) = 0;
    virtual uint8_t GetMode() const = 0;
    virtual void SetPassword(const std::string& password) = 0;
    virtual void Done() = 0;
    virtual void EncodeBuffer(const void* source, void* dest, size_t length) = 0;
    virtual void DecodeBuffer(const void* source, void* dest, size_t length) = 0;

  private:
    void processStream(const std::string& source, std::string& dest, bool decode);
};

// An encryptor over one cipher object of the cipher family.
class TEncAlgo_Base : public TEncryptAlgo {
  public:
    TEncAlgo_Base(const TTomeProgressEvents* owner, std::unique_ptr<crypto::TEncrypt> cipher);
    void SetMode(uint8_t mode) override { cipher_->SetMode(mode); }
    uint8_t GetMode() const override { return cipher_->Mode(); }
    void SetPassword(const std::string& password) override { cipher_->InitKey(password); }
    void Done() override { cipher_->Done(); }
    void EncodeBuffer(const void* source, void* dest, size_t length) override;
    void DecodeBuffer(const void* source, void* dest, size_t length) override;

  private:
    std::unique_ptr<crypto::TEncrypt> cipher_;
};

class TEncAlgo_Blowfish : public TEncAlgo_Base {
  public:
    explicit TEncAlgo_Blowfish(const TTomeProgressEvents* owner);
};
class TEncAlgo_Twofish : public TEncAlgo_Base {
  public:
    explicit TEncAlgo_Twofish(const TTomeProgressEvents* owner);
};
class TEncAlgo_Gost : public TEncAlgo_Base {
  public:
    explicit TEncAlgo_Gost(const TTomeProgressEvents* owner);
};

using TEncryptAlgoClass = TAlgoRegistry<TEncryptAlgo>::AlgoClass;
using TEncryptAlgoEntry = TAlgoRegistry<TEncryptAlgo>::Entry;

// Registered encryptors in registration order: "Blowfish", "Twofish", "Gost" built in.
const std::vector<TEncryptAlgoEntry>& EncryptAlgoNames();
void RegisterEncryptAlgo(TEncryptAlgoClass algoClass, const std::string& name);
TEncryptAlgoClass FindEncryptAlgo(const std::string& name);

class TEncryptMgr : public TDataProcessMgr<TEncryptAlgo> {
  public:
    using TDataProcessMgr::TDataProcessMgr;
    ~TEncryptMgr();
    // "Encryption algorithm module '%s' not found" for an unregistered name.
    void SetAlgoName(const std::string& name);
    void SetMode(uint8_t mode);
    void SetPassword(const std::string& password);
    void EncodeStream(const std::string& source, std::string& dest);
    void DecodeStream(const std::string& source, std::string& dest);
    void EncodeBuffer(const void* source, void* dest, size_t length);
    void DecodeBuffer(const void* source, void* dest, size_t length);
    // A second object of the current algorithm with the same mode and key and a chain of
    // its own, for a value coded piece by piece while other values pass this manager;
    // null when no algorithm is selected.
    std::unique_ptr<TEncryptAlgo> NewChain() const;

  private:
    std::string password_;  // kept for NewChain, wiped with the manager
    bool keyed_ = false;
};

// One-off transformation of a buffer in place with a manager without owner (the
// comments area, always with mode 0).
void EncryptBlock(void* buffer, size_t length, const std::string& algoName, const std::string& password,
                  uint8_t mode);
void DecryptBlock(void* buffer, size_t length, const std::string& algoName, const std::string& password,
                  uint8_t mode);

// The stored form by which a password is recognised: the base64 text of its SHA-0 digest.
std::string PasswordCheckValue(const std::string& password);
// CRC-32 of a value, for the read-back check of blob writes.
uint32_t ValueChecksum(const void* buffer, size_t length);

}  // namespace tome
