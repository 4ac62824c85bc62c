// The main window's editing items: the menu items, toolbar buttons and boxes of the note
// editor's commands, wired to the editing feature.
#include "app/MainMenu.h"
#include "app/TfrmMain.h"
#include "editing/Editing.h"

void TfrmMain::wireEditing() {}
