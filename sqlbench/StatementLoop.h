// The statement loop of a run: the text is split into statements, each non-blank piece is
// logged with ";" and run; an error is logged as "--" with its text followed by the
// statement again; a result with rows is handed on for a tab. A cancelled statement is
// logged like a failed one and ends the loop. Shared by the workbench and scrivora-sql.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/sqlaccess/SqlKind.h"
#include "platform/sqlaccess/SqlResultDataSet.h"

namespace sqlaccess {
class TSqlConnection;
}

struct TStatementLoopHooks {
    // One entry of the history memo (it may span several lines).
    std::function<void(const QString& entry)> log;
    // A result with at least one row.
    std::function<void(std::unique_ptr<sqlaccess::TSqlResultDataSet> result)> addResult;
    // The statement about to run (for the status bar); may be empty.
    std::function<void(const QString& statement)> running;
};

// Runs `text` on `connection` in the dialect of `kind`.
void RunStatementLoop(sqlaccess::TSqlConnection& connection, sqlaccess::SqlKind kind, const QString& text,
                      const TStatementLoopHooks& hooks);
