// What the editing commands work on: the data module with its shared dialogs, the
// settings, and the main window's editors, boxes and buttons they read and set.
#pragma once

class QAction;
class QComboBox;
class QPlainTextEdit;
class QTabWidget;
class QWidget;
class TRichViewEdit;
class TSettings;
class TStatusPanels;
class TSynEdit;
class Tdm;

struct TEditingWidgets {
    Tdm* dm = nullptr;
    TSettings* settings = nullptr;
    // The main window: parent of the dialogs, owner of the active control.
    QWidget* window = nullptr;
    TRichViewEdit* editor = nullptr;    // RichViewEdit1, the note editor
    TSynEdit* sqlEditor = nullptr;      // SynEdit1
    QTabWidget* pgc2 = nullptr;         // the note editor's and the SQL editor's tabs
    QTabWidget* pgcData = nullptr;      // the SQL results area
    QPlainTextEdit* meminfo = nullptr;  // the history memo
    TStatusPanels* status = nullptr;
    QComboBox* cmbFont = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QAction* btnBullets = nullptr;
    QAction* btnNumbering = nullptr;

    // Which editor the inner tabs show.
    bool noteEditorShown() const;
    bool sqlEditorShown() const;
    // The window's focused control (the last one that had the focus in it).
    QWidget* activeControl() const;
};
