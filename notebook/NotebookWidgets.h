// What the notebook's handlers work on: the data module, the settings, and the main
// window's controls they read and fill.
#pragma once

#include <QString>

#include <functional>

class QListWidget;
class QPlainTextEdit;
class TColumnGroup;
class TRichViewEdit;
class TSettings;
class TStatusPanels;
class Tdm;
namespace dbtree {
class TDBTreeView;
}

struct TNotebookWidgets {
    Tdm* dm = nullptr;
    TSettings* settings = nullptr;
    dbtree::TDBTreeView* tree = nullptr;
    TColumnGroup* rg1 = nullptr;
    TRichViewEdit* editor = nullptr;
    QListWidget* lstPoint = nullptr;
    TStatusPanels* status = nullptr;
    QPlainTextEdit* meminfo = nullptr;

    // Brings the history memo into view (the results area may be hidden).
    std::function<void()> showHistory;

    // A line in the history memo, brought into view: the notebook writes there what
    // failed.
    void addMemoLine(const QString& line) const;
};
