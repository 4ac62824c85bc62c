// Pictures read from and written to files. The bytes decide what a file holds, not its
// extension; a picture keeps its own encoded bytes (a JPEG stays JPEG in the document).
#pragma once

#include <QString>
#include <optional>

#include "platform/richedit/RVDocModel.h"

class QImage;

namespace RVPictureFile {

// The picture in the file, or nullopt when it cannot be read or decoded (a missing file,
// damaged bytes, a format without a reader: Qt reads no WMF or EMF). `error` gets the
// reader's reason.
std::optional<RVPicture> load(const QString& path, QString* error = nullptr);

// Writes the image as a colour, baseline JPEG of the given quality; false on failure.
bool saveJpeg(const QImage& image, const QString& path, int quality);

}  // namespace RVPictureFile
