// Where the program keeps the files of its program folder (hint words, placeholder,
// default notebook, default-database file). A program folder the user can write to (a
// build, an install in the user's home) is the executable's folder. An install the user
// cannot write to (a system-wide one) keeps them in the user's data folder instead, which
// the first start fills: the install's hint-word files are copied, the placeholder, the
// default notebook and the default-database file are made; files already there are kept.
#pragma once

#include <QString>

#include <functional>

// The folder to use as program folder; reports a first start that could not make its
// files in the standard error box (the user then picks a notebook in the open dialog).
QString ChooseProgramFolder(const QString& executableFolder, const QString& userDataFolder,
                            const std::function<bool(const QString&)>& writable);

// "$XDG_DATA_HOME/scrivora" (normally "~/.local/share/scrivora").
QString UserDataFolder();
// Whether this user may create files in `folder`.
bool IsWritableFolder(const QString& folder);
