#include "platform/ui/ReadOnlyFile.h"

#include <QFileInfo>

namespace ui {

bool IsReadOnlyFile(const QString& path) {
    const QFileInfo info(path);
    // The permission bits count even for a process (root) that may write anyway.
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & writeBits);
}

}  // namespace ui
