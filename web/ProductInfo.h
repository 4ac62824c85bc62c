// The product information commands of the "系统" menu: the version window, the system's
// about box with a statement, and the scrolling product window.
#pragma once

#include <QString>

#include <functional>

class QWidget;
class TSettings;

namespace web {

class TProductInfo {
  public:
    static constexpr const char* kAboutName = "一个重要声明";
    static constexpr const char* kStatement = "慎重声明：不提供任何密码或数据库破解服务。";

    TProductInfo(TSettings& settings, std::function<bool()> notebookOpen, QWidget* window);

    // "查看当前版本".
    void menuVersionClick();
    // "查看系统信息": the about box with key 4, or the built-in statement with no notebook.
    void menuAboutClick();
    // "为什么要用本软件".
    void menuRegClick();

    // Shows the system's about box (replaceable in tests).
    std::function<void(QWidget* parent, const QString& name, const QString& text)> showAbout;

  private:
    TSettings& settings_;
    std::function<bool()> notebookOpen_;
    QWidget* window_;
};

}  // namespace web
