// The main window's editing items: the menu items, toolbar buttons and boxes of the note
// editor's commands, wired to the editing feature.
#include "app/MainMenu.h"
#include "app/TfrmMain.h"
#include "editing/Editing.h"

namespace {

// Pasting, pictures, separators, links, tables, find and replace, printing.
void wireContentCommands(TMainMenu& m, TEditing& e) {
    // The handlers hold references into the window's editing object, not copies, so they depend on
    // that same object staying in place. Several names per loop let menu items and toolbar buttons
    // share one handler.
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
    THyperlinkCommands& l = e.links;
    for (const char* name : {"menuURL", "menu_url", "ToolButton2"})
        m.wire(name, [&l] { l.menuURLClick(); });

    TTableCommands& t = e.tables;
    // N9 has its own method and takes no tag, unlike the numbered table items that follow.
    m.wire("N9", [&t] { t.N9Click(); });
    // The position in this list selects the command: the tag is the index plus one, so N43 at
    // index 3 calls main_menu_tableClick(4). Reordering names changes what the items do, and a new
    // entry also needs the loop's upper bound of 9 raised.
    const char* tableItems[] = {"main_menu_table", "N41", "N42", "N43", "N47", "N59", "N23", "N62", "N63"};
    for (int tag = 1; tag <= 9; ++tag)
        m.wire(tableItems[tag - 1], [&t, tag] { t.main_menu_tableClick(tag); });

    TFindReplace& f = e.find;
    m.wire("menu_find", [&f] { f.menuFindClick(); });
    m.wire("menu_replace", [&f] { f.menuFind_ReplaceClick(); });

    m.wire("menuPrint", [&e] { e.printing.menuPrintClick(); });
}

// Formatting, lists, undo, redo, copy and select all.
void wireFormatCommands(TMainMenu& m, TEditing& e) {
    TFormatCommands& f = e.format;
    TListCommands& l = e.lists;
    TEditCommands& c = e.edit;
    // Gives one handler to every name in the list, so a toolbar button and its menu item cannot
    // differ. A list of a single name works as well.
    auto both = [&m](std::initializer_list<const char*> names, const std::function<void()>& handler) {
        for (const char* name : names)
            m.wire(QString::fromLatin1(name), handler);
    };

    both({"tbBold", "N18"}, [&f] { f.tbBoldClick(); });
    both({"tbItalic", "N33"}, [&f] { f.tbItalicClick(); });
    both({"tbUnderline", "N34"}, [&f] { f.tbUnderlineClick(); });
    both({"tbnFontInfo", "N38"}, [&f] { f.tbnFontInfoClick(); });
    // The main menu's background colour item does what the drop-down's does.
    both({"N84"}, [&f] { f.N84Click(); });
    both({"N85", "menuFontBgColor"}, [&f] { f.N85Click(); });
    both({"menu_get_font_style", "N90"}, [&f] { f.menu_get_font_styleClick(); });
    both({"menu_apply_font", "N91"}, [&f] { f.menu_apply_fontClick(); });
    // The four alignment pairs share one method and differ only in the value passed.
    both({"tbLeft", "N45"}, [&f] { f.align(TRVAlignment::Left); });
    both({"tbright", "N46"}, [&f] { f.align(TRVAlignment::Right); });
    both({"tbCenter", "N50"}, [&f] { f.align(TRVAlignment::Center); });
    both({"tbJust", "N79"}, [&f] { f.align(TRVAlignment::Justify); });
    both({"ToolButton7", "N68"}, [&f] { f.ToolButton7Click(); });
    both({"ToolButton1", "N69"}, [&f] { f.ToolButton1Click(); });

    // Here button and menu item have separate methods, for bullets as for numbering, so each name
    // is wired alone. Joining them into pairs like those above would change what one of them does.
    both({"btnBullets"}, [&l] { l.btnBulletsClick(); });
    both({"N64"}, [&l] { l.N64Click(); });
    both({"btnNumbering"}, [&l] { l.btnNumberingClick(); });
    both({"N65"}, [&l] { l.N65Click(); });

    both({"tbUnDo", "N26"}, [&c] { c.tbUnDoClick(); });
    both({"tbReDo", "N27"}, [&c] { c.tbReDoClick(); });
    both({"ToolButton10", "N14"}, [&c] { c.ToolButton10Click(); });
    both({"menuSelectAll"}, [&c] { c.menuSelectAllClick(); });
}

}  // namespace

// Needs menus_ and editing_, so the constructor calls it after making both. The two helpers have
// no item name in common, and their order does not matter.
void TfrmMain::wireEditing() {
    wireContentCommands(*menus_, *editing_);
    wireFormatCommands(*menus_, *editing_);
}
