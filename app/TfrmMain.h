// The main window: its tabs, panels, menus, toolbar and status bar, and the database
// session (which notebook is open, how it is chosen, what is remembered at close). The
// handlers of each feature live with that feature (notebook/, maintenance/); this window
// owns them and wires them to its menus.
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class TSynEdit;
class THistoryMemo;
class QProgressBar;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class TAttachmentBox;
class TBulkExchange;
class TSingleExchange;
class TColumnGroup;
class TEditing;
class TMainMenu;
class TMaintenance;
class TNotebook;
class TRichViewEdit;
class TSettings;
class TSqlWorkbench;
class TStatusPanels;
class Tdm;
namespace dbtree {
class TDBTreeView;
}
namespace web {
class TProductInfo;
class TWebPanes;
}  // namespace web

class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr const char* kOpenFailed = "密码不正确或未登录！";
    // Once per open, when another program has the notebook open too.
    static constexpr const char* kOpenElsewhere = "该数据库已在另一个程序中打开，同时修改可能相互覆盖。";

    explicit TfrmMain(Tdm& dm, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- the database session
    void ChooseDatabase(bool useDefault);
    void OpenNotebook(const QString& fileName);
    void RestoreSession();
    // What closing the window does (also after a failed open); once. False when the user
    // chose to stay on the shown document: the window stays open.
    bool FormClose();
    bool formClosed() const { return formClosed_; }

    // --- layout state
    void setResultsHeight(int height);
    int resultsHeight() const { return resultsHeight_; }
    void setLeftPanelWidth(int width);
    int leftPanelWidth() const;
    // "栏目选择": shows page `index` of pgc1.
    void selectPage(int index);
    // The one-second clock.
    void tmrTimer();

    // Ends the program and starts it again (replaceable in tests).
    std::function<void()> OnRestart;

    Tdm& dm() const { return dm_; }
    TSettings& settings() const { return *settings_; }
    TMainMenu& menus() const { return *menus_; }
    TNotebook& notebook() const { return *notebook_; }
    TMaintenance& maintenance() const { return *maintenance_; }
    TEditing& editing() const { return *editing_; }
    TAttachmentBox& attachments() const { return *attachments_; }
    TBulkExchange& bulkExchange() const { return *bulk_; }
    TSingleExchange& singleExchange() const { return *single_; }
    web::TWebPanes& webPanes() const { return *web_; }
    web::TProductInfo& productInfo() const { return *productInfo_; }
    TSqlWorkbench& workbench() const { return *workbench_; }

    // Controls (designer names).
    QTabWidget* pgc1;
    QWidget *tb1, *tb_new, *tbroom;
    TStatusPanels* stat1;
    QWidget* pnl10;
    dbtree::TDBTreeView* tree;
    QListWidget* lstPoint;
    QGroupBox* gb_fuj;
    QProgressBar* pb1;
    TColumnGroup* rg1;
    QToolBar* tbEditBar;
    QTabWidget* pgc2;
    TRichViewEdit* RichViewEdit1;
    TSynEdit* SynEdit1;
    QTabWidget* pgcData;
    THistoryMemo* meminfo;
    QTimer* tmr;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildLayout();
    QWidget* buildLeftPanel();
    QWidget* buildRightSide();
    void buildPopups();
    void buildFeatures();
    void wireMenus();
    // The editing commands' menu items, toolbar buttons and boxes (TfrmMain_editing.cpp).
    void wireEditing();
    // The web panes and the product information (TfrmMain_web.cpp).
    void buildWeb();
    void wireWeb();
    // SQL colouring and hint words of notes (TfrmMain_sqlcolour.cpp).
    void wireSqlColouring();
    // The column of the editor's document, or of the selected column item.
    QString currentColumnName() const;
    void setNotebookMenusEnabled(bool enabled);
    void showFieldSet();
    // Ends the program and starts it again, once the window has closed.
    void restartProgram();

    Tdm& dm_;
    std::unique_ptr<TSettings> settings_;
    TMainMenu* menus_ = nullptr;
    QSplitter* split_ = nullptr;
    QSplitter* leftSplit_ = nullptr;  // tree and outline above, attachment box below
    std::unique_ptr<TNotebook> notebook_;
    std::unique_ptr<TMaintenance> maintenance_;
    std::unique_ptr<TEditing> editing_;
    std::unique_ptr<TAttachmentBox> attachments_;
    std::unique_ptr<TBulkExchange> bulk_;
    std::unique_ptr<TSingleExchange> single_;
    std::unique_ptr<web::TWebPanes> web_;
    std::unique_ptr<web::TProductInfo> productInfo_;
    std::unique_ptr<TSqlWorkbench> workbench_;
    int resultsHeight_ = 0;
    int panelWidth_ = 150;
    bool shown_ = false;
    bool formClosed_ = false;
};
