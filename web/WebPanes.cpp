/*
 * Fills the news and chat panes from one document, fetched over HTTP and kept as text in the
 * hidden memNet box. Tab changes and commands pass their work on as a callback, which runs at once
 * when the text is there and otherwise after a successful fetch. newsMark_ and roomMark_ limit the
 * tab change to one fill per pane, and switching_ keeps showTab() from triggering it.
 */
#include "web/WebPanes.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "datamodule/Settings.h"
#include "platform/browser/EmbeddedWB.h"
#include "platform/browser/HttpClient.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Shell.h"
#include "web/NewsPage.h"
#include "web/TextBetween.h"

namespace web {

TWebPanes::TWebPanes(const TWebWidgets& w, QObject* parent) : QObject(parent), w_(w) {
    EmbeddedWB1 = new browser::TEmbeddedWB(w_.tb_new);
    EmbeddedWB1->setObjectName("EmbeddedWB1");
    memNet = new QPlainTextEdit(w_.tb_new);
    memNet->setObjectName("memNet");
    memNet->setToolTip(QString::fromUtf8(kMemNetHint));
    memNet->hide();
    auto* news = new QVBoxLayout(w_.tb_new);
    news->setContentsMargins(0, 0, 0, 0);
    news->addWidget(EmbeddedWB1, 1);
    news->addWidget(memNet);

    EmbeddedWB2 = new browser::TEmbeddedWB(w_.tbroom);
    EmbeddedWB2->setObjectName("EmbeddedWB2");
    auto* room = new QVBoxLayout(w_.tbroom);
    room->setContentsMargins(0, 0, 0, 0);
    room->addWidget(EmbeddedWB2);

    connect(w_.pgc1, &QTabWidget::currentChanged, this, [this] {
        if (!switching_)
            pgc1Change();
    });
}

// The completion callback in fetchNews() captures this, so a request under way is cancelled before
// the object goes.
TWebPanes::~TWebPanes() {
    if (fetching_)
        w_.http->cancel();
}

QString TWebPanes::setting(int key) const {
    try {
        return w_.settings->ReadSetting(key);
    } catch (const std::exception&) {
        return QString();  // no notebook open
    }
}

void TWebPanes::showTab(int index) {
    switching_ = true;
    w_.pgc1->setCurrentIndex(index);
    switching_ = false;
}

// The tab change is called directly because QTabWidget emits no signal when `index` is already
// current.
void TWebPanes::selectPage(int index) {
    showTab(index);
    pgc1Change();
}

void TWebPanes::fetchNews(std::function<void()> then) {
    pending_.push_back(std::move(then));
    if (fetching_)
        return;
    // Set before execute(), so that an answer arriving inside that call would still leave the flag
    // cleared.
    fetching_ = true;
    w_.http->setRequestMethod("POST");
    w_.http->setContentType(kContentType);
    w_.http->execute(setting(19), [this](const browser::THttpResult& r) {
        fetching_ = false;
        std::vector<std::function<void()>> next;
        // Emptied before the error box or any callback runs, so a fetch started from there begins
        // with its own list. After a failure the waiting callbacks are dropped.
        next.swap(pending_);
        if (!r.ok) {
            ui::Prompts::instance().showError(r.error);
            return;
        }
        memNet->setPlainText(r.lines.join(QLatin1Char('\n')));
        for (const auto& f : next)
            f();
    });
}

void TWebPanes::fetchIfEmpty(std::function<void()> then) {
    if (memNet->toPlainText().isEmpty())
        fetchNews(std::move(then));
    else
        then();
}

void TWebPanes::pgc1Change() {
    const int tab = w_.pgc1->currentIndex();
    // The document tab needs no news document.
    if (tab == kNewsTab || tab == kRoomTab)
        fetchIfEmpty([this] { fillShownPane(); });
}

// Looks at the tab current now, not the one that asked for the fetch. When two joined requests end
// on the chat tab, the first navigates and sets the mark to 1000, and the second does nothing.
void TWebPanes::fillShownPane() {
    const int tab = w_.pgc1->currentIndex();
    const QString doc = memNet->toPlainText();
    if (tab == kNewsTab && newsMark_ != kBuilt) {
        EmbeddedWB1->loadHtml(NewsPage(setting(7), setting(6), TextBetween(doc, kNews1, kNews2)), "GBK");
        newsMark_ = kBuilt;
    } else if (tab == kRoomTab && roomMark_ != kBuilt) {
        EmbeddedWB2->navigate(TextBetween(doc, kRoom1, kRoom2));
        roomMark_ = kBuilt;
    }
}

void TWebPanes::N95Click() {
    fetchNews([this] {
        showTab(kNewsTab);
        // A pane not built yet gets its page; a built one keeps it.
        fillShownPane();
    });
}

// Leaves roomMark_ alone, so the first later change to the chat tab still opens the kRoom1 room.
// `start` and `end` are held as bare pointers until the fetch ends and must stay valid that long.
void TWebPanes::openRoom(const char* start, const char* end) {
    fetchIfEmpty([this, start, end] {
        EmbeddedWB2->navigate(TextBetween(memNet->toPlainText(), start, end));
        showTab(kRoomTab);
    });
}

void TWebPanes::N98Click() {
    openRoom(kRoom1, kRoom2);
}

void TWebPanes::Flash1Click() {
    openRoom(kRoom3, kRoom4);
}

void TWebPanes::N74Click() {
    const QString address = w_.notebookOpen && w_.notebookOpen() ? setting(18) : w_.builtInForum;
    const QUrl url(address.trimmed());
    if (!browser::IsWebAddress(url)) {
        ui::Prompts::instance().showError(browser::NotWebAddress(address));
        return;
    }
    ui::OpenOrWarn(url.toString());
}

}  // namespace web
