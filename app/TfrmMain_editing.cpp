// The main window's editing items: the menu items, toolbar buttons and boxes of the note
// editor's commands, wired to the editing feature.
#include "app/MainMenu.h"
#include "app/TfrmMain.h"
#include "editing/Editing.h"

namespace {

// Pasting, pictures, separators, links, tables, find and replace, printing.
void wireContentCommands(TMainMenu& m, TEditing& e) {
    TPictureCommands& p = e.pictures;
    for (const char* name : {"N20", "N13", "ToolButton16"})
        m.wire(name, [&p] { p.Paste(); });
    for (const char* name : {"menuPast_txt", "N71"})
        m.wire(name, [&p] { p.PasteText(); });
    for (const char* name : {"menuPast_pic", "N75"})
        m.wire(name, [&p] { p.PastePicture(); });
    for (const char* name : {"menuInsertPic", "N80"})
        m.wire(name, [&p] { p.InsertPicture(); });
    for (const char* name : {"menu_split", "N82"})
        m.wire(name, [&p] { p.InsertSeparator(); });

    TTableCommands& t = e.tables;
    m.wire("N9", [&t] { t.N9Click(); });
    const char* tableItems[] = {"main_menu_table", "N41", "N42", "N43", "N47", "N59", "N23", "N62", "N63"};
    for (int tag = 1; tag <= 9; ++tag)
        m.wire(tableItems[tag - 1], [&t, tag] { t.main_menu_tableClick(tag); });

    TFindReplace& f = e.find;
    m.wire("menu_find", [&f] { f.menuFindClick(); });
    m.wire("menu_replace", [&f] { f.menuFind_ReplaceClick(); });

    m.wire("menuPrint", [&e] { e.printing.menuPrintClick(); });
}

}  // namespace

void TfrmMain::wireEditing() {
    wireContentCommands(*menus_, *editing_);
}
