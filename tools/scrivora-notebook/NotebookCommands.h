// The notebook commands of scrivora-notebook: bulk export and import, attachments and the
// Word export, run by the program's own main window (never shown) on the notebook.
//
//   export NOTEBOOK FOLDER            import NOTEBOOK FOLDER
//   attach NOTEBOOK NODE_ID COLUMN FILE...
//   attachments NOTEBOOK [NODE_ID COLUMN]
//   detach NOTEBOOK AUTOID OUTFILE    word NOTEBOOK NODE_ID COLUMN OUT.doc
//
// The password of an encrypted notebook: --password PW, else TOME_PASSWORD, else the
// terminal prompt.
#pragma once

#include <QStringList>

namespace notebook_commands {

// Whether `command` is one of these commands.
bool IsNotebookCommand(const QString& command);
// Runs it; the exit code (0 done, 1 failed with a message on stderr, 2 usage).
int Run(const QString& command, QStringList args);

}  // namespace notebook_commands
