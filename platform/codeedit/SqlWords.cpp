/*
 * Sorts an SQL word into a kind by looking it up in one hash table per dialect. The tables are
 * filled from the word lists on the first lookup, for the three dialects together, and serve later
 * calls unchanged.
 */
#include "platform/codeedit/SqlWords.h"

#include <QHash>
#include <QString>

namespace {

using WordTable = QHash<QString, SqlTokenKind>;

void addWords(WordTable& table, std::span<const char* const> words, SqlTokenKind kind) {
    for (const char* w : words)
        table.insert(QString::fromLatin1(w), kind);
}

WordTable buildTable(const SqlWordLists& lists) {
    WordTable table;
    addWords(table, lists.functions, SqlTokenKind::Function);
    addWords(table, lists.dataTypes, SqlTokenKind::DataType);
    addWords(table, lists.keywords, SqlTokenKind::Keyword);  // last: a keyword wins a clash
    return table;
}

const WordTable& tableOf(SqlDialect dialect) {
    static const WordTable oracle = buildTable(oracleWordLists());
    static const WordTable sqlServer = buildTable(sqlServer2000WordLists());
    static const WordTable mySql = buildTable(mySqlWordLists());
    switch (dialect) {
        case SqlDialect::SqlServer2000:
            return sqlServer;
        case SqlDialect::MySql:
            return mySql;
        case SqlDialect::Oracle:
            break;
    }
    return oracle;
}

}  // namespace

SqlTokenKind classifySqlWord(SqlDialect dialect, QStringView word) {
    // The word is upper-cased because the table keys are; a word the dialect lacks comes back as
    // Identifier.
    return tableOf(dialect).value(word.toString().toUpper(), SqlTokenKind::Identifier);
}
