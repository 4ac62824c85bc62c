// The news and chat tabs and the "Scrivora网络" commands. The news document is fetched
// over HTTP without blocking the window; each pane is filled at most once by the tab
// change, the chat commands open their room at every use.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

#include "web/WebWidgets.h"

class QPlainTextEdit;
namespace browser {
class TEmbeddedWB;
}

namespace web {

class TWebPanes : public QObject {
    Q_OBJECT
  public:
    static constexpr int kNewsTab = 1;
    static constexpr int kRoomTab = 2;
    static constexpr int kBuilt = 1000;
    static constexpr const char* kMemNetHint = "获取网页的代码再来分析";
    static constexpr const char* kContentType = "text/html; charset=GBK";

    // Builds the browsers into the two tab pages and follows the user's tab changes.
    explicit TWebPanes(const TWebWidgets& w, QObject* parent = nullptr);
    ~TWebPanes() override;

    // The user picked a tab (or F1/F2/F3 switched it): fetch the news document when a
    // web tab needs it, then fill the shown web pane once.
    void pgc1Change();
    // "栏目选择": shows page `index`, then runs the tab change.
    void selectPage(int index);
    // "更新最新消息": fetches the news document, then shows the news tab.
    void N95Click();
    // "文字版聊天室" and "Flash版聊天室": open the room in the chat pane, show the chat tab.
    void N98Click();
    void Flash1Click();
    // "访问 Scrivora 论坛": the forum in the user's web browser.
    void N74Click();

    QPlainTextEdit* memNet;
    browser::TEmbeddedWB* EmbeddedWB1;
    browser::TEmbeddedWB* EmbeddedWB2;
    int newsMark() const { return newsMark_; }
    int roomMark() const { return roomMark_; }
    bool fetching() const { return fetching_; }

  private:
    // Fetches the news document; `then` runs after a successful fetch. A fetch already
    // under way is joined, not repeated; a failure is shown once.
    void fetchNews(std::function<void()> then);
    void fetchIfEmpty(std::function<void()> then);
    void fillShownPane();
    void openRoom(const char* start, const char* end);
    // Switches tabs without running the tab change.
    void showTab(int index);
    QString setting(int key) const;

    TWebWidgets w_;
    int newsMark_ = 0;
    int roomMark_ = 0;
    bool fetching_ = false;
    bool switching_ = false;
    std::vector<std::function<void()>> pending_;
};

}  // namespace web
