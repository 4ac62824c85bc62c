// Clipboard formats of the editor.
#pragma once

#include <QString>

namespace RVMimeTypes {

inline const QString kNative = QStringLiteral("application/x-scrivora-richview");
inline const QString kRtf = QStringLiteral("text/rtf");
inline const QString kRtfAlt = QStringLiteral("application/rtf");

}  // namespace RVMimeTypes
