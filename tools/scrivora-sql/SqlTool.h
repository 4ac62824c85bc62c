// scrivora-sql: runs an SQL script the way the workbench's statement loop does and prints
// the history memo's lines; each result that would get a tab is written as "结果N.xls"
// (the worksheet export) and "结果N.sql" (the script export).
//
//   scrivora-sql --dialect mysql|sqlserver|oracle (--connection "ADO string" | --notebook FILE)
//                [--xls DIR] [--sql DIR] [SCRIPT]
//
// Exit status: 0 done, 1 the connection failed (the layer's message on stderr), 2 bad
// arguments.
#pragma once

#include <QStringList>

class QIODevice;
class QTextStream;

int RunSqlTool(const QStringList& arguments, QIODevice& input, QTextStream& out, QTextStream& err);
