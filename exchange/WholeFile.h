// Files the exchange commands write; a failure raises a database error naming the file.
#pragma once

class QByteArray;
class QString;

namespace exchange {

[[noreturn]] void FileError(const QString& path, const QString& reason);
// Writes `bytes` as the whole file, replacing an old one only once all of it is written.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace exchange
