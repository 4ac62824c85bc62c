/*
 * Builds a working SQL workbench without the main window: it makes a notebook file, points the
 * configuration table at it, lays out the controls and hands their addresses to the workbench. The
 * notebook must exist before the table is bound to it.
 */
#include "sqlbench/WorkbenchWindow.h"

#include <QDir>
#include <QVBoxLayout>

#include "tools/scrivora-notebook/NotebookMaker.h"

TWorkbenchWindow::TWorkbenchWindow(const QString& folder) {
    notebook = QDir(folder).filePath(QStringLiteral("n.mdb"));
    notebook_maker::NotebookOptions options;
    options.exportFolder = QDir(folder).filePath(QStringLiteral("export"));
    notebook_maker::MakeNotebook(notebook, options);
    dm.ttINI.SetDatabaseName(Tdm::LocalPath(notebook));
    dm.ttINI.SetTableName("y_ini");

    pgc2.addTab(&notes, QStringLiteral("我的笔记"));
    pgc2.addTab(&sql, QStringLiteral("我的SQL"));
    pgcData.addTab(&meminfo, QStringLiteral("历史信息"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&pgc2);
    layout->addWidget(&pgcData);
    TSqlWorkbenchWidgets w;
    w.dm = &dm;
    w.settings = &settings;
    w.window = &window;
    w.pgc2 = &pgc2;
    w.notes = &notes;
    w.SynEdit1 = &sql;
    w.pgcData = &pgcData;
    w.meminfo = &meminfo;
    w.status = &status;
    // The height is a plain number here, so a test can read what the workbench set.
    w.resultsHeight = [this] { return height; };
    w.setResultsHeight = [this](int h) { height = h; };
    w.selectAll = [this] {
        if (pgc2.currentIndex() == 1)
            sql.selectAll();
    };
    bench = std::make_unique<TSqlWorkbench>(w);
    pgc2.setCurrentIndex(1);
}

TWorkbenchWindow::~TWorkbenchWindow() {
    // The workbench goes first, while the controls it was given pointers to still exist.
    bench.reset();
}
