#include "editing/PictureCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>

#include "datamodule/Settings.h"
#include "datamodule/Tdm.h"
#include "platform/richedit/RVPictureFile.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/Prompts.h"

bool TPictureCommands::editable() const {
    return w_.editor && !w_.editor->isReadOnly();
}

void TPictureCommands::Paste() {
    if (editable())
        w_.editor->paste();
}

void TPictureCommands::PasteText() {
    if (editable())
        w_.editor->pasteText();
}

void TPictureCommands::PastePicture() {
    if (!editable())
        return;
    const QString path = w_.settings->ExportFolder() + QLatin1String(kTempPicture);
    // A picture left behind by an earlier run is not the clipboard's.
    QFile::remove(path);
    // Without a picture on the clipboard, or when the file cannot be written, there is
    // simply no file to read below.
    if (const QMimeData* mime = QApplication::clipboard()->mimeData(); mime && mime->hasImage())
        RVPictureFile::saveJpeg(qvariant_cast<QImage>(mime->imageData()), path, kJpegQuality);
    std::optional<RVPicture> picture = RVPictureFile::load(path);
    QFile::remove(path);
    if (!picture) {
        ui::Prompts::instance().showError(QString::fromUtf8(kCannotRead) + path,
                                          QString::fromUtf8(kErrorCaption));
        return;
    }
    w_.editor->insertPicture(*picture);
}

void TPictureCommands::InsertPicture() {
    if (!editable())
        return;
    // The title stays on the shared dialog; the other users of it set only their filter.
    ui::FileDialogSpec& open = w_.dm->open;
    open.fileName.clear();
    open.title = QString::fromUtf8(kInsertTitle);
    open.filter = QString::fromUtf8(kPictureFilter);
    open.filterIndex = 1;
    const std::optional<ui::FileChoice> choice = ui::Prompts::instance().openFiles(open);
    if (!choice || choice->files.isEmpty())
        return;
    const QString file = choice->files.first();
    std::optional<RVPicture> picture = RVPictureFile::load(file);
    if (!picture) {
        ui::Prompts::instance().showWarning(QStringLiteral("读取图片") + file + QStringLiteral("失败！"));
        return;
    }
    w_.editor->insertPicture(*picture);
}

int TPictureCommands::separatorWidth() const {
    bool ok = false;
    const int width = w_.settings->ReadSetting(48).trimmed().toInt(&ok);
    return ok && width >= 1 ? width : 1;
}

void TPictureCommands::InsertSeparator() {
    if (editable())
        w_.editor->insertLine(separatorWidth(), TRVLineStyle::Solid, QColor());
}
