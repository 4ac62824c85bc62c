/*
 * Turns an icon index into one of the Qt style's stock pictures and loads no image of its own. The
 * index selects an entry of a fixed table, and the application's current style supplies the icon
 * for it.
 */
#include "attachments/AttachmentIcons.h"

#include <QApplication>
#include <QStyle>

#include <array>

// The position in the table is the index, so reordering entries changes the picture of each index
// that moves. An entry too many does not compile, but one too few does: std::array fills the gap
// with value 0, which is SP_TitleBarMenuButton.
QIcon TAttachmentIcons::icon(int index) {
    // Document, sheet, slides, text, picture, archive, PDF, page, SQL, program, other file,
    // then folder, drive, network, computer, help, information and warning pictures.
    static constexpr std::array<QStyle::StandardPixmap, kCount> kPixmaps = {QStyle::SP_FileDialogDetailedView,
                                                                            QStyle::SP_FileDialogListView,
                                                                            QStyle::SP_FileDialogContentsView,
                                                                            QStyle::SP_FileDialogInfoView,
                                                                            QStyle::SP_DesktopIcon,
                                                                            QStyle::SP_DriveFDIcon,
                                                                            QStyle::SP_DriveCDIcon,
                                                                            QStyle::SP_DriveNetIcon,
                                                                            QStyle::SP_DriveHDIcon,
                                                                            QStyle::SP_ComputerIcon,
                                                                            QStyle::SP_FileIcon,
                                                                            QStyle::SP_DirIcon,
                                                                            QStyle::SP_DirOpenIcon,
                                                                            QStyle::SP_TrashIcon,
                                                                            QStyle::SP_DirHomeIcon,
                                                                            QStyle::SP_MessageBoxQuestion,
                                                                            QStyle::SP_MessageBoxInformation,
                                                                            QStyle::SP_MessageBoxWarning};
    // Both -1 and 18 become 10, which is SP_FileIcon. The check has to come before the cast, which
    // would turn a negative index into a huge size_t.
    if (index < 0 || index >= kCount)
        index = kOtherFile;
    // The style is asked on each call, so the picture follows the style in use at that moment.
    return QApplication::style()->standardIcon(kPixmaps[static_cast<size_t>(index)]);
}
