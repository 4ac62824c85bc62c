// Where a notebook's attachment store lies: the notebook's folder, its file name up to
// where the name's extension first occurs, then ".xdb" (work.mdb gives work.xdb).
#pragma once

#include <QString>

namespace notebook {

QString AttachmentStorePath(const QString& databaseFile);

}  // namespace notebook
