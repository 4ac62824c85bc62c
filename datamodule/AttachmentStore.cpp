#include "datamodule/AttachmentStore.h"

#include <QFileInfo>

#include "datamodule/NotebookSchema.h"

namespace notebook {

QString AttachmentStorePath(const QString& databaseFile) {
    const QFileInfo info(databaseFile);
    const QString name = info.fileName();
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // The name up to the first place where its extension occurs (all of it for "notes",
    // which has none, so that /a/notes gives /a/.xdb).
    const int cut = ext.isEmpty() ? 0 : name.indexOf(ext);
    return info.path() + QLatin1Char('/') + name.left(cut) + QLatin1String(schema::kAttachmentStoreExtension);
}

}  // namespace notebook
