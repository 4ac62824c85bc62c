// A document's changes that could not be stored where they belong, kept as a document
// file beside the notebook ("导入单个文档" reads it back).
#pragma once

#include <QByteArray>
#include <QString>

namespace kept_copy {

// The file for the document of node `prId` and `column` of the notebook `notebookFile`:
// "<notebook>_<prId>_<column>_<yyyyMMdd-hhmmss>.bin" in the notebook's folder, with a
// number added when that name is taken.
QString PathFor(const QString& notebookFile, int prId, const QString& column);
// Writes `bytes` as a new file at PathFor; the path written, or empty with `error` set.
QString Write(const QString& notebookFile, int prId, const QString& column, const QByteArray& bytes,
              QString& error);

}  // namespace kept_copy
