// "导出当前文档", "导入单个文档" and "导出Word文档": the shown document to and from a
// native ".bin" file, and out as Rich Text Format under a ".doc" name.
#pragma once

#include <QString>

#include "exchange/ExchangeWidgets.h"

class TSingleExchange {
  public:
    static constexpr const char* kOpenQuestion = "是否打开生成的文件";
    static constexpr const char* kSaveFailed = "保存出错:";

    explicit TSingleExchange(const TExchangeWidgets& w) : w_(w) {}

    void ExportDocument();
    void ImportDocument();
    void ExportWord();

    // The editor's whole document as Rich Text Format into `path`, replacing the file only
    // once all of it is written; raises with the reason on failure.
    static void WriteWord(const TRichViewEdit& editor, const QString& path);

  private:
    TExchangeWidgets w_;
};
