// get-key and set-key: one row of a notebook's configuration table, read and written
// through the program's own settings code, so protected keys stay protected.
#pragma once

#include <QStringList>

namespace notebook_maker {

// get-key NOTEBOOK KEY [--reveal] [--password PW]: prints the value; a protected key
// prints "(protected)" unless --reveal is given (which needs the user's own key).
int runGetKey(const QStringList& args);
// set-key NOTEBOOK KEY VALUE [--password PW]: VALUE "-" reads the value from standard
// input (one line), which keeps a password off the command line.
int runSetKey(const QStringList& args);

}  // namespace notebook_maker
