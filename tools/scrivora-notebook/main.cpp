// scrivora-notebook: makes notebook files and the program folder's files.
//
//   scrivora-notebook new FILE [--encrypt] [--password PW] [--compress] [--no-attachments]
//                              [--sample] [--export-folder DIR]
//   scrivora-notebook placeholder FILE
//   scrivora-notebook program-folder DIR
//   scrivora-notebook get-key NOTEBOOK KEY [--reveal] [--password PW]
//   scrivora-notebook set-key NOTEBOOK KEY VALUE|- [--password PW]
//   scrivora-notebook export|import|attach|attachments|detach|word ... (NotebookCommands.h)
#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "tools/scrivora-notebook/KeyCommands.h"
#include "tools/scrivora-notebook/NotebookCommands.h"
#include "tools/scrivora-notebook/NotebookMaker.h"
#include "tools/scrivora-notebook/StderrPrompts.h"
#include "tools/tome/terminal_prompt.h"

namespace {

using notebook_maker::NotebookOptions;

// Returns 2 so that a caller can write "return usage()"; a command that itself returns 2 makes
// main print this text.
int usage() {
    std::fputs(
        "usage: scrivora-notebook new FILE [--encrypt] [--password PW] [--compress] [--no-attachments]\n"
        "                                  [--sample] [--export-folder DIR]\n"
        "       scrivora-notebook placeholder FILE\n"
        "       scrivora-notebook program-folder DIR\n"
        "       scrivora-notebook get-key NOTEBOOK KEY [--reveal] [--password PW]\n"
        "       scrivora-notebook set-key NOTEBOOK KEY VALUE|- [--password PW]\n"
        "       scrivora-notebook export NOTEBOOK FOLDER\n"
        "       scrivora-notebook import NOTEBOOK FOLDER\n"
        "       scrivora-notebook attach NOTEBOOK NODE_ID COLUMN FILE...\n"
        "       scrivora-notebook attachments NOTEBOOK [NODE_ID COLUMN]\n"
        "       scrivora-notebook detach NOTEBOOK AUTOID OUTFILE\n"
        "       scrivora-notebook word NOTEBOOK NODE_ID COLUMN OUT.doc\n"
        "       (the commands on a notebook take [--password PW]; new --encrypt asks for a password\n"
        "       twice, or takes TOME_PASSWORD)\n"
        "       Passwords of encrypted notebooks: typed at the terminal prompt, which asks when\n"
        "       neither of the others gives one; the TOME_PASSWORD environment variable; or\n"
        "       --password PW, which other users can see in the process list.\n",
        stderr);
    return 2;
}

// Walks the arguments by index because an option with a value moves i past that value. An option
// that lacks its value fails the size check, falls through to the startsWith test and ends in
// usage, as does a second file name.
int runNew(const QStringList& args) {
    NotebookOptions options;
    QString file;
    // An optional, not a plain string, so that an explicitly given empty password still counts as
    // given.
    std::optional<std::string> password;
    bool encrypt = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--password" && i + 1 < args.size())
            password = args[++i].toStdString();
        else if (a == "--encrypt")
            encrypt = true;
        else if (a == "--export-folder" && i + 1 < args.size())
            options.exportFolder = args[++i];
        else if (a == "--compress")
            options.compress = true;
        else if (a == "--no-attachments")
            options.attachmentStore = false;
        else if (a == "--sample")
            options.sample = true;
        else if (a.startsWith("--") || !file.isEmpty())
            return usage();
        else
            file = a;
    }
    if (file.isEmpty())
        return usage();
    // --password is enough to get here without --encrypt. TOME_PASSWORD is looked at only inside
    // this branch, so having it set does not by itself give a new notebook a password.
    if (encrypt || password) {
        if (!password && qEnvironmentVariableIsSet("TOME_PASSWORD"))
            password = qEnvironmentVariable("TOME_PASSWORD").toStdString();
        // The optional is still empty here when neither source gave a password; the usage text
        // describes the prompt for that case.
        options.password = QString::fromStdString(tome_cli::newPasswordFor(file.toStdString(), password));
    }
    // The path is made absolute first, so the result does not depend on how the maker treats
    // relative paths.
    notebook_maker::MakeNotebook(QFileInfo(file).absoluteFilePath(), options);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Pictures are drawn with QPainter and the notebook commands run the program's own
    // (never shown) window: a widget application, on any platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object picks its platform plugin while it is constructed, so the default
    // above has to be in the environment before this line.
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Each command takes at least one argument of its own, so a command name alone also ends in
    // usage.
    if (args.size() < 2)
        return usage();
    const QString command = args.takeFirst();
    notebook_maker::StderrPrompts prompts;
    // Installed before any command is dispatched, so that code which prompts through ui::Prompts
    // finds this object. It lives in main's frame and therefore outlasts the commands.
    ui::Prompts::setInstance(&prompts);
    if (notebook_commands::IsNotebookCommand(command)) {
        const int rc = notebook_commands::Run(command, args);
        return rc == 2 ? usage() : rc;
    }
    // An exception from the commands below becomes one line on standard error and status 1, which
    // keeps it apart from status 2 for wrong arguments.
    try {
        if (command == "get-key" || command == "set-key") {
            const int rc =
                command == "get-key" ? notebook_maker::runGetKey(args) : notebook_maker::runSetKey(args);
            return rc == 2 ? usage() : rc;
        }
        if (command == "new")
            return runNew(args);
        // With a wrong number of arguments this test and the program-folder test both fail, and
        // control reaches the usage call at the end.
        if (command == "placeholder" && args.size() == 1) {
            notebook_maker::WritePlaceholder(args[0]);
            return 0;
        }
        if (command == "program-folder" && args.size() == 1)
            return notebook_maker::MakeProgramFolder(args[0]) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scrivora-notebook: %s\n", e.what());
        return 1;
    }
    return usage();
}
