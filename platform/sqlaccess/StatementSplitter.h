// Cuts a script into the statements that run one by one. The text is trimmed of leading
// and trailing blanks and control characters, then cut at every separator (";") that
// stands outside quotes and comments; what follows the last separator is the last piece.
// Pieces keep their own leading and trailing white space.
//
// Quotes: '...' (doubled quote inside), "...", and per dialect `...` (MySQL, with
// backslash escapes in '...' and "..."), [...] (SQL Server), q'[...]' (Oracle). Comments:
// -- to the end of the line, /* ... */, and # to the end of the line in MySQL.
// Oracle: a line holding only "/" ends a piece, and a piece that starts a PL/SQL block
// (BEGIN, DECLARE, CREATE [OR REPLACE] PROCEDURE/FUNCTION/PACKAGE/TRIGGER/TYPE) is not cut
// at ";". SQL Server: a line holding only "GO" ends a batch, and a batch creating a
// procedure, function or trigger, or starting with BEGIN, is not cut at ";".
// MySQL: a line "DELIMITER xx" changes the separator and belongs to no piece.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/sqlaccess/SqlKind.h"

namespace sqlaccess {

QStringList SplitStatements(const QString& text, SqlKind dialect);

}  // namespace sqlaccess
