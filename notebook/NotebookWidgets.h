// What the notebook's handlers work on: the data module, the settings, and the main
// window's controls they read and fill.
#pragma once

#include <QString>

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

    // A line in the history memo.
    void addMemoLine(const QString& line) const;
};
