// The news document's pieces and the news page built from them.
#pragma once

#include <QByteArray>
#include <QString>

namespace web {

// Markers of the news document.
inline constexpr const char* kNews1 = "_NEWS1";
inline constexpr const char* kNews2 = "_NEWS2";
inline constexpr const char* kRoom1 = "_ROOM1=";
inline constexpr const char* kRoom2 = "_ROOM2";
inline constexpr const char* kRoom3 = "_ROOM3=";
inline constexpr const char* kRoom4 = "_ROOM4";

// The page of the news pane: the two version lines and the news fragment, as GBK bytes.
QByteArray NewsPage(const QString& programVersion, const QString& databaseVersion, const QString& fragment);

}  // namespace web
