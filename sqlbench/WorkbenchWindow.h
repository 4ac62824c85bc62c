// A workbench with controls of its own, over a fresh notebook in a given folder, wired as
// the main window wires it: for the tests and the benchmark.
#pragma once

#include <QTabWidget>
#include <QWidget>

#include <memory>

#include "datamodule/HistoryMemo.h"
#include "datamodule/Settings.h"
#include "datamodule/StatusPanels.h"
#include "datamodule/Tdm.h"
#include "platform/codeedit/TSynEdit.h"
#include "platform/richedit/RichViewEdit.h"
#include "sqlbench/SqlWorkbench.h"

struct TWorkbenchWindow {
    explicit TWorkbenchWindow(const QString& folder);
    ~TWorkbenchWindow();

    QString notebook;
    Tdm dm;
    TSettings settings{dm.ttINI};
    QWidget window;  // pgc2 above pgcData; page 1 (the SQL editor) is active
    QTabWidget pgc2, pgcData;
    TRichViewEdit notes;
    TSynEdit sql;
    THistoryMemo meminfo;
    TStatusPanels status;
    int height = 0;  // of the results area
    std::unique_ptr<TSqlWorkbench> bench;
};
