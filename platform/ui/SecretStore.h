// Per-user protection of stored secrets (connection passwords in a notebook's settings).
// A secret is sealed with AES-256-GCM under a key that lives in a file of the user's own
// (mode 0600), so a notebook handed to someone else does not give its passwords away.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace ui {

// A sealed value that cannot be opened (damaged, altered, or sealed under another key), or
// a key file that cannot be read or created.
class SecretError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SecretStore {
  public:
    static constexpr std::size_t kKeySize = 32;

    // `folder` holds the key file; empty means the default: $XDG_CONFIG_HOME/scrivora/, or
    // ~/.config/scrivora/ when that is not set.
    explicit SecretStore(const QString& folder = QString());
    ~SecretStore();
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    static QString defaultFolder();
    QString keyFilePath() const;

    // Seals `plain` into printable ASCII text beginning with kPrefix. Creates the key file on
    // first use.
    QString protect(const QString& plain);
    // Opens a value made by protect(); SecretError when it cannot be opened.
    QString unprotect(const QString& sealed);
    // Whether `text` has the form protect() gives (plain values older notebooks hold lack it).
    static bool isProtected(const QString& text);

    static const char* const kPrefix;

  private:
    const std::array<std::uint8_t, kKeySize>& key();

    QString folder_;
    std::optional<std::array<std::uint8_t, kKeySize>> key_;
};

}  // namespace ui
