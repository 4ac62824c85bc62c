/*
 * Turns a typed target into a URL and hands it to the desktop to open.
 */
#include "platform/ui/DesktopShell.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace ui {

QUrl DesktopShell::urlFor(const QString& target) {
    const QString t = target.trimmed();
    if (t.isEmpty())
        return QUrl();
    const QFileInfo file(t);
    // Files are tried first, so an existing relative "notes.txt" opens from the current directory
    // instead of being read as a host name.
    if (file.isAbsolute() || file.exists())
        return QUrl::fromLocalFile(file.absoluteFilePath());
    // A one-letter scheme is a drive letter ("D:\notes\a.txt"), not an address.
    const QUrl url(t, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromUserInput(t);
}

bool DesktopShell::open(const QString& target) {
    const QUrl url = urlFor(target);
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace ui
