// Writes a dataset as an SQL script: a CREATE TABLE statement for its fields (when asked),
// one INSERT per record, and the commit statement. Null values are written as NullString,
// texts quoted with inner quotes doubled, dates through DateFormat, in which "yyyy", "M"
// and "d" (also "MM", "dd") stand for the date's parts; exact decimals keep every digit, in
// a NUMERIC column wide enough for all of them. The file is UTF-8.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace dataset {
class TDataSet;
}

namespace sqlaccess {

class TSqlScriptExporter {
  public:
    dataset::TDataSet* DataSet = nullptr;
    QString FileName;
    QString TableName = QStringLiteral("RESULT");
    bool CreateTable = false;
    QString DateFormat = QStringLiteral("'yyyy-mm-dd'");
    QString NullString = QStringLiteral("null");
    QString CommitStatement = QStringLiteral("COMMIT;");

    // Raises std::runtime_error when the file cannot be written.
    void Execute();
    // The script as text.
    QString Script();

  private:
    struct TDecimalWidth;
    QString createTable(const std::vector<TDecimalWidth>& widths) const;
    QString valueText(int field) const;
};

}  // namespace sqlaccess
