/*
 * Seals text with AES-256-GCM and opens it again, using a 32-byte key kept in a file. protect()
 * and unprotect() get the key through key(), which caches it in memory and on first need reads the
 * file, creating it beforehand if it is missing. A sealed value is the prefix followed by the
 * base64 of nonce, ciphertext and tag in that order, so both directions must agree on this layout
 * and on the associated data. Failures surface as SecretError.
 */
#include "platform/ui/SecretStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <nettle/gcm.h>
#include <nettle/memops.h>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace ui {
namespace {

// Also fixes where the ciphertext starts in a stored value, so another size would make existing
// values unreadable.
constexpr std::size_t kNonceSize = 12;
constexpr const char kKeyFileName[] = "secret.key";
// Binds every sealed value to this purpose and format version.
constexpr const char kAssociatedData[] = "scrivora-secret-v1";

[[noreturn]] void failSys(const QString& what, const QString& path) {
    throw SecretError((what + QStringLiteral(" ") + path + QStringLiteral(": ") +
                       QString::fromLocal8Bit(std::strerror(errno)))
                          .toStdString());
}

// getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop runs
// until n reaches 0.
void randomBytes(std::uint8_t* out, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::getrandom(out, n, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failSys(QStringLiteral("Cannot get random bytes for"), QStringLiteral("a secret"));
        }
        out += got;
        n -= static_cast<std::size_t>(got);
    }
}

// Owns a descriptor and closes it on scope exit, also when an exception leaves the function.
// Copying is disabled because two owners would close the same number twice. A negative value
// stands for a failed open and is not closed.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// write may take just part of the data: if it takes 20 of 32 bytes, the next round offers the
// remaining 12. On false, errno is still the one write set.
bool writeAll(int fd, const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void ensureFolder(const QString& folder) {
    QDir dir(folder);
    if (dir.exists())
        return;
    // cleanPath drops the trailing slash, so "x/y/scrivora/" gives the parent "x/y". With the
    // slash kept, path() would name the folder itself and mkpath would create it without the
    // private mode used below.
    const QString parent = QFileInfo(QDir::cleanPath(folder)).path();
    if (!QDir().mkpath(parent))
        throw SecretError(("Cannot create the folder " + parent).toStdString());
    // Mode 0700 keeps group and others out; the umask can remove bits but not add them. EEXIST is
    // accepted because another process may have made the folder since the check above.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        failSys(QStringLiteral("Cannot create the folder"), folder);
}

// Writes a new key to a private temporary file and links it into place, so another process
// never sees a partly written key; whoever links first wins.
void createKeyFile(const QString& folder, const QString& path) {
    // mkstemp replaces the X characters in place, so tmpl afterwards holds the real name for link
    // and unlink. The file sits in the key's own folder because a hard link cannot cross file
    // systems.
    QByteArray tmpl = QFile::encodeName(folder + QStringLiteral("secret.key.XXXXXX"));
    const int raw = ::mkstemp(tmpl.data());  // mode 0600
    if (raw < 0)
        failSys(QStringLiteral("Cannot create a key file in"), folder);
    Fd fd(raw);
    std::array<std::uint8_t, SecretStore::kKeySize> key;
    randomBytes(key.data(), key.size());
    // Flushed before the link is made, so the final name does not appear ahead of the key's
    // contents.
    const bool ok = writeAll(fd.get(), key.data(), key.size()) && ::fsync(fd.get()) == 0;
    ::explicit_bzero(key.data(), key.size());
    if (!ok) {
        ::unlink(tmpl.constData());
        failSys(QStringLiteral("Cannot write the key file"), path);
    }
    const int linked = ::link(tmpl.constData(), QFile::encodeName(path).constData());
    // unlink may overwrite errno, so link's value is kept and put back before failSys reads it.
    const int linkErrno = errno;
    ::unlink(tmpl.constData());
    // EEXIST means another process linked its key first; that key stays and this one is dropped.
    if (linked != 0 && linkErrno != EEXIST) {
        errno = linkErrno;
        failSys(QStringLiteral("Cannot create the key file"), path);
    }
}

// Returns false when the file does not exist, which tells key() to create it. Other problems
// throw, so a damaged or unreadable key is not mistaken for a missing one.
bool readKeyFile(const QString& path, std::array<std::uint8_t, SecretStore::kKeySize>& key) {
    // O_NOFOLLOW makes the open fail when the key file's name is a symbolic link.
    Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return false;
        failSys(QStringLiteral("Cannot open the key file"), path);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        failSys(QStringLiteral("Cannot read the key file"), path);
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(key.size()))
        throw SecretError(("The key file " + path + " is damaged").toStdString());
    // Only the user's own key opens the user's secrets.
    if (st.st_uid != ::geteuid())
        throw SecretError(("The key file " + path + " belongs to another user").toStdString());
    std::size_t got = 0;
    while (got < key.size()) {
        const ssize_t r = ::read(fd.get(), key.data() + got, key.size() - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            failSys(QStringLiteral("Cannot read the key file"), path);
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// Nettle needs key, nonce and associated data in this order before any text is processed. The "-
// 1" leaves out the string's terminating zero, giving 18 bytes. Sealing and opening share this
// setup, since the tag covers the associated data too.
void startGcm(gcm_aes256_ctx& ctx, const std::uint8_t* key, const std::uint8_t* nonce) {
    gcm_aes256_set_key(&ctx, key);
    gcm_aes256_set_iv(&ctx, kNonceSize, nonce);
    gcm_aes256_update(&ctx, sizeof kAssociatedData - 1,
                      reinterpret_cast<const std::uint8_t*>(kAssociatedData));
}

}  // namespace

const char* const SecretStore::kPrefix = "$scrivora$1$";

// From here on folder_ ends in a slash; keyFilePath() and createKeyFile() append file names to it
// directly.
SecretStore::SecretStore(const QString& folder) : folder_(folder.isEmpty() ? defaultFolder() : folder) {
    if (!folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
}

SecretStore::~SecretStore() {
    if (key_)
        ::explicit_bzero(key_->data(), key_->size());
}

QString SecretStore::defaultFolder() {
    // $XDG_CONFIG_HOME, or ~/.config when it is not set.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/scrivora/");
}

QString SecretStore::keyFilePath() const {
    return folder_ + QLatin1String(kKeyFileName);
}

const std::array<std::uint8_t, SecretStore::kKeySize>& SecretStore::key() {
    if (key_)
        return *key_;
    std::array<std::uint8_t, kKeySize> k;
    const QString path = keyFilePath();
    if (!readKeyFile(path, k)) {
        ensureFolder(folder_);
        createKeyFile(folder_, path);
        // Read back instead of using the bytes just generated, because the file may hold the key
        // of another process that linked first.
        if (!readKeyFile(path, k))
            throw SecretError(("The key file " + path + " vanished after it was created").toStdString());
    }
    key_ = k;
    ::explicit_bzero(k.data(), k.size());
    return *key_;
}

bool SecretStore::isProtected(const QString& text) {
    return text.startsWith(QLatin1String(kPrefix));
}

QString SecretStore::protect(const QString& plain) {
    const auto& k = key();
    QByteArray message = plain.toUtf8();
    // "tiger" takes 12 + 5 + 16 = 33 bytes, which become 44 base64 characters, or 56 with the
    // 12-character prefix.
    QByteArray blob(static_cast<qsizetype>(kNonceSize) + message.size() + GCM_DIGEST_SIZE, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(blob.data());
    // GCM must not repeat a nonce under one key, so a new random one is drawn for this value and
    // stored in front, where unprotect() finds it.
    randomBytes(out, kNonceSize);
    gcm_aes256_ctx ctx;
    startGcm(ctx, k.data(), out);
    gcm_aes256_encrypt(&ctx, static_cast<std::size_t>(message.size()), out + kNonceSize,
                       reinterpret_cast<const std::uint8_t*>(message.constData()));
    gcm_aes256_digest(&ctx, GCM_DIGEST_SIZE, out + kNonceSize + message.size());
    ::explicit_bzero(&ctx, sizeof ctx);
    ::explicit_bzero(message.data(), static_cast<std::size_t>(message.size()));
    return QLatin1String(kPrefix) + QString::fromLatin1(blob.toBase64());
}

QString SecretStore::unprotect(const QString& sealed) {
    if (!isProtected(sealed))
        throw SecretError("The value is not a protected secret");
    const auto decoded = QByteArray::fromBase64Encoding(
        sealed.mid(qsizetype(std::strlen(kPrefix))).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& blob = decoded.decoded;
    const std::size_t size = static_cast<std::size_t>(blob.size());
    // Below 28 bytes there is no room for nonce and tag, and the unsigned subtraction for length
    // would wrap around. Exactly 28 bytes is a sealed empty string.
    if (!decoded || size < kNonceSize + GCM_DIGEST_SIZE)
        throw SecretError("The protected secret is damaged");
    const auto& k = key();
    const auto* in = reinterpret_cast<const std::uint8_t*>(blob.constData());
    const std::size_t length = size - kNonceSize - GCM_DIGEST_SIZE;
    QByteArray message(static_cast<qsizetype>(length), '\0');
    gcm_aes256_ctx ctx;
    startGcm(ctx, k.data(), in);
    gcm_aes256_decrypt(&ctx, length, reinterpret_cast<std::uint8_t*>(message.data()), in + kNonceSize);
    std::uint8_t tag[GCM_DIGEST_SIZE];
    gcm_aes256_digest(&ctx, GCM_DIGEST_SIZE, tag);
    ::explicit_bzero(&ctx, sizeof ctx);
    // Decryption yields bytes for any input, and the tag is what tells whether they are genuine,
    // so message must not be used before this check. memeql_sec compares in a time that does not
    // depend on where the tags differ.
    if (!memeql_sec(tag, in + kNonceSize + length, GCM_DIGEST_SIZE)) {
        ::explicit_bzero(message.data(), length);
        throw SecretError(
            "The protected secret cannot be opened: it was altered or protected by another user");
    }
    const QString plain = QString::fromUtf8(message);
    ::explicit_bzero(message.data(), length);
    return plain;
}

}  // namespace ui
