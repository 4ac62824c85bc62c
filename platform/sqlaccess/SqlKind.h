// The kind of server a run addresses; the numbers are the ones the workbench remembers.
#pragma once

namespace sqlaccess {

enum SqlKind : int { skNone = 0, skOracle = 1, skSqlServer = 2, skMySql = 3 };

}  // namespace sqlaccess
