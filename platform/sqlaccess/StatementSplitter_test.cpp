/*
 * Checks SplitStatements against a table of scripts with their dialects and the exact pieces
 * expected, white space and empty pieces included. One loop runs the rows, and a row without text
 * stands for an input that the loop builds itself. A separate test covers text that trimming
 * leaves empty.
 */
#include "platform/sqlaccess/StatementSplitter.h"

#include <gtest/gtest.h>

using namespace sqlaccess;

namespace {

struct Case {
    const char* name;
    SqlKind dialect;
    const char* text;
    // Expected result in order; not read for the row whose text is null.
    QStringList pieces;
};

QString s(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

TEST(StatementSplitter, CutsWhereTheStatementsEnd) {
    // In the DELIMITER row the first directive line leaves an empty piece, "//" ends the procedure
    // with its inner ";" intact, the line break before the second directive is a piece, and the
    // last ";" leaves an empty one.
    const Case cases[] = {
        {"two queries, the empty last piece kept",
         skOracle,
         "select 1 from dual; select 2 from dual;",
         {"select 1 from dual", " select 2 from dual", ""}},
        {"text trimmed first, pieces keep their blanks",
         skMySql,
         " \n\tselect 1;\n\n  ;select 2 \n",
         {"select 1", "\n\n  ", "select 2"}},
        {"quoted ';' stays",
         skMySql,
         "insert into t values('a;b');select \"x;y\"",
         {"insert into t values('a;b')", "select \"x;y\""}},
        {"doubled quote", skSqlServer, "select 'it''s;' ; select 2", {"select 'it''s;' ", " select 2"}},
        {"MySQL backslash escape and backquotes",
         skMySql,
         "select 'a\\';b', `c;d`; select 3",
         {"select 'a\\';b', `c;d`", " select 3"}},
        {"SQL Server brackets",
         skSqlServer,
         "select [a;b] from t; select 1",
         {"select [a;b] from t", " select 1"}},
        {"Oracle q-quote",
         skOracle,
         "select q'[it's; fine]' from dual; select 1 from dual",
         {"select q'[it's; fine]' from dual", " select 1 from dual"}},
        {"comments",
         skMySql,
         "select 1 -- a;b\n, 2 /* c;d */; # e;f\nselect 3",
         {"select 1 -- a;b\n, 2 /* c;d */", " # e;f\nselect 3"}},
        {"# is no comment outside MySQL",
         skSqlServer,
         "select 1 # x; select 2",
         {"select 1 # x", " select 2"}},
        {"PL/SQL block ended by /",
         skOracle,
         "begin\n  insert into t values (1);\n  commit;\nend;\n/\nselect * from t;",
         {"begin\n  insert into t values (1);\n  commit;\nend;\n", "select * from t", ""}},
        {"CREATE OR REPLACE PROCEDURE",
         skOracle,
         "create or replace procedure p is begin null; end;\n/\nbegin p; end;",
         {"create or replace procedure p is begin null; end;\n", "begin p; end;"}},
        {"GO batches",
         skSqlServer,
         "create procedure p as begin select 1; select 2; end\ngo\nexec p\nGO\n",
         {"create procedure p as begin select 1; select 2; end\n", "exec p\n", ""}},
        {"BEGIN TRAN is no block",
         skSqlServer,
         "begin tran; select 1; commit",
         {"begin tran", " select 1", " commit"}},
        {"DELIMITER",
         skMySql,
         "DELIMITER //\ncreate procedure p() begin select 1; select 2; end//\nDELIMITER ;\ncall p();",
         {"", "create procedure p() begin select 1; select 2; end", "\n", "call p()", ""}},
        {"a long statement", skOracle, nullptr, {}},
    };
    for (const Case& c : cases) {
        if (!c.text) {
            const QString longText = QString(300, QLatin1Char('x'));
            // The separator is at index 300, so the pieces must be 300 and 1 characters long.
            EXPECT_EQ(SplitStatements(longText + QStringLiteral(";y"), skOracle),
                      (QStringList{longText, "y"}));
            continue;
        }
        // EXPECT_EQ lets the remaining rows run after a mismatch; the name tells which row failed.
        EXPECT_EQ(SplitStatements(s(c.text), c.dialect), c.pieces) << c.name;
    }
}

TEST(StatementSplitter, EmptyTextIsOneEmptyPiece) {
    // Blank text gives a list of one empty piece, not an empty list. A null and an empty QString
    // compare equal, so either passes.
    EXPECT_EQ(SplitStatements(QStringLiteral(" \r\n "), skMySql), QStringList{QString()});
}
