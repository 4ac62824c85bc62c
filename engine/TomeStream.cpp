/*
 * Holds one process-wide wrapper function behind a mutex and builds the two stream error messages
 * with their optional detail.
 */
#include "engine/TomeStream.h"

#include <mutex>

#include "platform/dataset/DatabaseError.h"

namespace tome {
namespace {
std::mutex wrapperMutex;
TTomeStreamWrapper& wrapperSlot() {
    static TTomeStreamWrapper w;
    return w;
}
}  // namespace

void SetStreamWrapper(TTomeStreamWrapper wrapper) {
    std::lock_guard<std::mutex> g(wrapperMutex);
    wrapperSlot() = std::move(wrapper);
}

std::shared_ptr<TTomeStream> WrapStream(std::shared_ptr<TTomeStream> stream) {
    // The mutex stays locked while the wrapper runs and is not recursive, so a wrapper must not
    // call WrapStream or SetStreamWrapper.
    std::lock_guard<std::mutex> g(wrapperMutex);
    return wrapperSlot() ? wrapperSlot()(std::move(stream)) : std::move(stream);
}

void StreamReadError(const std::string& detail) {
    dataset::DatabaseError(detail.empty() ? "Stream read error" : "Stream read error: " + detail);
}
void StreamWriteError(const std::string& detail) {
    dataset::DatabaseError(detail.empty() ? "Stream write error" : "Stream write error: " + detail);
}

}  // namespace tome
