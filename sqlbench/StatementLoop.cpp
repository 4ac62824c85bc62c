/*
 * Runs a script statement by statement on an open connection and reports through the hooks, so the
 * caller decides where log entries and results go.
 */
#include "sqlbench/StatementLoop.h"

#include "platform/sqlaccess/SqlConnection.h"
#include "platform/sqlaccess/StatementSplitter.h"

void RunStatementLoop(sqlaccess::TSqlConnection& connection, sqlaccess::SqlKind kind, const QString& text,
                      const TStatementLoopHooks& hooks) {
    for (const QString& piece : sqlaccess::SplitStatements(text, kind)) {
        if (piece.trimmed().isEmpty())
            continue;
        hooks.log(piece + QLatin1Char(';'));
        if (hooks.running)
            hooks.running(piece.trimmed());
        // The piece goes out untrimmed; trimming serves the blank test and the status text.
        sqlaccess::TStatementOutcome outcome = connection.Execute(piece);
        if (!outcome.ok) {
            hooks.log(QStringLiteral("--") + outcome.error);
            hooks.log(piece);
            if (outcome.cancelled)
                break;
            continue;
        }
        if (outcome.result && outcome.result->RecordCount() > 0)
            hooks.addResult(std::move(outcome.result));
    }
    // Empty text tells the hook that nothing runs now; a cancelled run gets here too.
    if (hooks.running)
        hooks.running(QString());
}
