/*
 * Keeps whole databases as byte vectors in memory and finds them again by name through a
 * process-wide table. Registering hands out a name, and lookup and removal reduce a given name to
 * the same key. One mutex guards both the table and the id counter. The table holds weak
 * references, so a registered stream lives only as long as someone else owns it.
 */
#include "engine/TomeMemoryStream.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace tome {

namespace {
std::mutex registryMutex;
std::map<std::string, std::weak_ptr<TTomeMemoryStream>>& registry() {
    static std::map<std::string, std::weak_ptr<TTomeMemoryStream>> r;
    return r;
}
uint64_t nextId = 1;

// Makes one key of all spellings of an id: ":00a" gives "A" and ":000" gives "0". Needs a
// non-empty name, since the first character is dropped.
std::string upperDigits(const std::string& name) {
    std::string d = name.substr(1);
    for (char& c : d)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Leading zeros do not change the id.
    size_t nz = d.find_first_not_of('0');
    return nz == std::string::npos ? "0" : d.substr(nz);
}
}  // namespace

void TTomeMemoryStream::Read(int64_t offset, void* buffer, size_t length) {
    if (offset < 0 || static_cast<uint64_t>(offset) + length > data_.size())
        StreamReadError();
    if (length)
        std::memcpy(buffer, data_.data() + offset, length);
}

void TTomeMemoryStream::Write(int64_t offset, const void* buffer, size_t length) {
    if (offset < 0)
        StreamWriteError();
    // A write past the end grows the stream and zero-fills the gap: 4 bytes at offset 10 of an
    // empty stream make 14.
    const size_t end = static_cast<size_t>(offset) + length;
    if (end > data_.size())
        data_.resize(end);
    if (length)
        std::memcpy(data_.data() + offset, buffer, length);
}

bool IsMemoryDatabaseName(const std::string& name) {
    if (name.size() < 2 || name[0] != ':')
        return false;
    for (size_t i = 1; i < name.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

std::string RegisterMemoryStream(const std::shared_ptr<TTomeMemoryStream>& stream) {
    std::lock_guard<std::mutex> g(registryMutex);
    char buf[24];
    std::snprintf(buf, sizeof buf, ":%llX", static_cast<unsigned long long>(nextId++));
    registry()[upperDigits(buf)] = stream;
    return buf;
}

void UnregisterMemoryStream(const std::string& name) {
    if (!IsMemoryDatabaseName(name))
        return;
    std::lock_guard<std::mutex> g(registryMutex);
    registry().erase(upperDigits(name));
}

std::shared_ptr<TTomeMemoryStream> FindMemoryStream(const std::string& name) {
    if (!IsMemoryDatabaseName(name))
        return nullptr;
    std::lock_guard<std::mutex> g(registryMutex);
    auto it = registry().find(upperDigits(name));
    // Null also when the entry remains but its stream has been released.
    return it == registry().end() ? nullptr : it->second.lock();
}

}  // namespace tome
