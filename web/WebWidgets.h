// What the web panes work on: the main window's tab pages, the settings, the data
// module's HTTP client and whether a notebook is open.
#pragma once

#include <QString>

#include <functional>

class QTabWidget;
class QWidget;
class TSettings;
namespace browser {
class THttpClient;
}

struct TWebWidgets {
    QTabWidget* pgc1 = nullptr;
    QWidget* tb_new = nullptr;  // the news tab, index 1
    QWidget* tbroom = nullptr;  // the chat tab, index 2
    TSettings* settings = nullptr;
    browser::THttpClient* http = nullptr;
    std::function<bool()> notebookOpen;
    // The forum opened when no notebook is open.
    QString builtInForum;
};
