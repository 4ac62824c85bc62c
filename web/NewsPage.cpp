#include "web/NewsPage.h"

#include "platform/ui/Text936.h"

namespace web {

QByteArray NewsPage(const QString& programVersion, const QString& databaseVersion, const QString& fragment) {
    // The versions are notebook text, shown as text; the fragment is the news HTML.
    const QString html =
        QStringLiteral(
            "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=GBK\">"
            "</head><body>") +
        QStringLiteral("当前程序版本=") + programVersion.toHtmlEscaped() +
        QStringLiteral(" 当前数据库版本=") + databaseVersion.toHtmlEscaped() + fragment +
        QStringLiteral("</body></html>");
    return QByteArray::fromStdString(ui::Text936::encode(html));
}

}  // namespace web
