// The program entry: the application with its error box, the program folder, the data
// module, the main window, and the message loop until the main window closes.
#include <QScreen>

#include "app/AppPrompts.h"
#include "app/FirstStart.h"
#include "app/ScrivoraApplication.h"
#include "app/TfrmMain.h"
#include "datamodule/Tdm.h"
#include "platform/browser/EmbeddedWB.h"
#include "platform/ui/ProgramFolder.h"

int main(int argc, char** argv) {
    browser::PrepareBrowserEngine();
    TScrivoraApplication app(argc, argv);
    TAppPrompts prompts;
    ui::ScopedPrompts installed(prompts);
    TAppPrompts::InstallPasswordPrompt();
    ui::ProgramFolder::setPath(
        ChooseProgramFolder(ui::ProgramFolder::path(), UserDataFolder(), IsWritableFolder));
    Tdm dm;
    TfrmMain frmMain(dm);
    // Maximised; without a window manager to do that, the screen's size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frmMain.resize(screen->availableSize());
    frmMain.showMaximized();
    return app.exec();
}
