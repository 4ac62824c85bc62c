// Whether a file is read-only: it carries no write permission for anyone, or this
// process may not write it.
#pragma once

#include <QString>

namespace ui {

bool IsReadOnlyFile(const QString& path);

}  // namespace ui
