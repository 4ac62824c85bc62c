/*
 * Ties each subcommand name to its usage line, its summary and the function that runs it. The
 * entry points are declared here and not in commands.h, and commands() stores their addresses in
 * one table that it builds once and then shares. A new subcommand therefore needs both a
 * declaration and a row, and its function must have the signature that Command::run expects. Since
 * commands.h holds no declaration of a function such as runUpdate, a definition with another name
 * or parameter list may not be noticed until the program is linked.
 */
#include "commands.h"

namespace tome_cli {

// Subcommand entry points, defined in their cmd_*.cpp files.
int runDigest(const CommandArgs& args);
int runCipher(const CommandArgs& args);
int runCreate(const CommandArgs& args);
int runInfo(const CommandArgs& args);
int runCreateTable(const CommandArgs& args);
int runCreateIndex(const CommandArgs& args);
int runDeleteTable(const CommandArgs& args);
int runInsert(const CommandArgs& args);
int runUpdate(const CommandArgs& args);
int runDelete(const CommandArgs& args);
int runDump(const CommandArgs& args);
int runComments(const CommandArgs& args);
int runLocate(const CommandArgs& args);
int runCompact(const CommandArgs& args);
int runPasswd(const CommandArgs& args);
int runCheck(const CommandArgs& args);

// Hands out a reference to the one shared list, so nothing is copied, and pointers to its entries
// stay valid until the list is destroyed at program exit.
const std::vector<Command>& commands() {
    // Filled on the first call and reused afterwards; the language lets only one thread do the
    // filling. Each row is matched by position to name, usage, summary and run. The first three
    // are all plain text pointers, so two of them swapped would still compile. Neighbouring
    // literals with no comma between them join into one string, which is why a text split over two
    // lines carries its own space at the break.
    static const std::vector<Command> list = {
        {"digest", "tome digest ALGO [--format 16|64|0] (TEXT | --hex HEX)",
         "print a digest (sha, md4, ripemd160, crc32, xor32) of a text or of hex bytes", runDigest},
        {"cipher",
         "tome cipher ALGO --mode N (--encode | --decode) (--password TEXT | --password-hex HEX) "
         "[--chunks N1,N2,...] HEX",
         "encode or decode hex bytes with blowfish, twofish or gost under a password", runCipher},
        {"create",
         "tome create FILE [--compress] [--encrypt ALGO [--password PW]] [--verify-blobs] [--force]",
         "create an empty engine file (an existing one is replaced only with --force)", runCreate},
        {"info", "tome info FILE [--password PW]", "show the options, comments and tables of an engine file",
         runInfo},
        {"create-table", "tome create-table FILE TABLE FIELD:TYPE[:SIZE][:raw] ... [--password PW]",
         "add a table (types: string smallint integer word boolean float currency date time datetime "
         "autoinc blob memo graphic fmtmemo fixedchar largeint)",
         runCreateTable},
        {"create-index",
         "tome create-index FILE TABLE INDEX FIELD[,FIELD...] [--primary] [--unique] [--descending] "
         "[--case-insensitive] [--password PW]",
         "add an index to a table that has never held a row", runCreateIndex},
        {"delete-table", "tome delete-table FILE TABLE [--password PW]", "remove a table", runDeleteTable},
        {"insert", "tome insert FILE TABLE [--password PW] < ROWS.jsonl",
         "append rows given as JSON lines on stdin", runInsert},
        {"update", "tome update FILE TABLE [--password PW] < ROWS.jsonl",
         "change rows given as JSON lines on stdin, each naming its row by \"_slot\"", runUpdate},
        {"delete", "tome delete FILE TABLE SLOT... [--password PW]", "delete the rows in the given slots",
         runDelete},
        {"dump", "tome dump FILE TABLE [--password PW] [--order natural|INDEXNAME]",
         "print the rows of a table as JSON lines", runDump},
        {"comments", "tome comments FILE [--password PW] [--set TEXT]", "print or replace the comment text",
         runComments},
        {"locate",
         "tome locate FILE TABLE FIELD[;FIELD...] VALUE[;VALUE...] [--case-insensitive] [--partial] "
         "[--index NAME] [--password PW]",
         "print the first row whose fields hold the values (JSON line); exit 1 when there is none",
         runLocate},
        {"compact", "tome compact FILE [--password PW]", "rewrite a file without deleted rows and dead space",
         runCompact},
        {"passwd", "tome passwd FILE [--new PW | --decrypt] [--password OLD]",
         "rewrite a file under a new password (asked twice without --new), or without encryption", runPasswd},
        {"check", "tome check FILE [--password PW]",
         "check the structure of a file; prints ok, or one line per problem (exit 1)", runCheck},
    };
    return list;
}

}  // namespace tome_cli
