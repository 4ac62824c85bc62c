// The main window's web panes and product information: the news and chat tabs, the
// "Scrivora网络" menu and the three product items of "系统".
#include <QMenu>
#include <QTabWidget>

#include "app/MainMenu.h"
#include "app/TfrmMain.h"
#include "datamodule/Tdm.h"
#include "platform/richedit/RichViewEdit.h"
#include "web/ProductInfo.h"
#include "web/WebPanes.h"

// Must run before wireWeb, which dereferences web_ and productInfo_. The handlers made there keep
// references to both objects, so building them again after wiring would leave those references
// dangling.
void TfrmMain::buildWeb() {
    TWebWidgets w;
    w.pgc1 = pgc1;
    w.tb_new = tb_new;
    w.tbroom = tbroom;
    w.settings = settings_.get();
    w.http = dm_.IEHTTP1.get();
    // Evaluated at each call, so the answer follows the notebook as it opens and closes; the
    // product information below gets the same test.
    w.notebookOpen = [this] { return dm_.ttTree.Active(); };
    w.builtInForum = QStringLiteral(SCRIVORA_FORUM_ADDRESS);
    web_ = std::make_unique<web::TWebPanes>(w);
    productInfo_ = std::make_unique<web::TProductInfo>(*settings_, w.notebookOpen, this);
}

void TfrmMain::wireWeb() {
    TMainMenu& m = *menus_;
    web::TWebPanes& p = *web_;
    m.wire("menu_text_chat", [&p] { p.N98Click(); });
    m.wire("menu_flash_chat", [&p] { p.Flash1Click(); });
    m.wire("menu_forum", [&p] { p.N74Click(); });
    m.wire("menu_news", [&p] { p.N95Click(); });
    web::TProductInfo& info = *productInfo_;
    m.wire("menuVersion", [&info] { info.menuVersionClick(); });
    m.wire("menuSysInfo", [&info] { info.menuAboutClick(); });
    m.wire("menuWhy", [&info] { info.menuRegClick(); });
    // Looked up by object name among the editor's children; without an N15 action the connection
    // is left out. It runs the same handler as menuWhy.
    if (auto* why = RichViewEdit1->findChild<QAction*>("N15"))
        connect(why, &QAction::triggered, this, [&info] { info.menuRegClick(); });
}
