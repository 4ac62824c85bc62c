/*
 * Writes through QSaveFile's temporary file, which replaces the target only at commit().
 */
#include "exchange/WholeFile.h"

#include <QSaveFile>

#include "platform/dataset/DatabaseError.h"
#include "platform/ui/Text936.h"

namespace exchange {

void FileError(const QString& path, const QString& reason) {
    dataset::DatabaseError(ui::Text936::encode(path + QStringLiteral(": ") + reason));
}

void WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    // The order matters: a failed or short write skips commit(), and the old file stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        FileError(path, f.errorString());
}

}  // namespace exchange
