// Tests on a real X display keep their screenshots in SCRIVORA_SCREENSHOTS when it is set.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>

inline void keepShot(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("SCRIVORA_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(folder + QLatin1Char('/') + name);
}
