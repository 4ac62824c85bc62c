// The worksheet writer of result exports: a dataset written as a minimal Excel worksheet
// file (BOF, a CODEPAGE record for code page 936, one cell record per value, EOF). Integer
// fields become RK records (NUMBER outside the RK range), float fields NUMBER, nulls BLANK,
// everything else LABEL with the field's text in code page 936. What the 16-bit row and
// length fields can't hold is cut and counted: rows beyond 65535, texts beyond 65527 bytes
// (cut between characters).
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class QIODevice;

namespace dataset {
class TDataSet;
}
namespace sqlaccess {
class TSqlResultDataSet;
}
namespace ui {
struct FileDialogSpec;
}

class TDS2Excel {
  public:
    // The message after a worksheet that could not hold everything.
    static QString CutMessage(int rowsCut, int cellsCut);

    explicit TDS2Excel(dataset::TDataSet& dataSet) : dataSet_(dataSet) {}

    // Asks for the file with `dialog` (filter and initial folder set on it), writes it, and
    // tells about anything cut; false when the user cancelled.
    bool SaveAsExcel(bool withHeader, ui::FileDialogSpec& dialog);
    // Writes the worksheet to `out`; raises std::runtime_error when a write fails.
    void Write(QIODevice& out, bool withHeader);
    void WriteFile(const QString& fileName, bool withHeader);

    int RowsCut() const { return rowsCut_; }
    int CellsCut() const { return cellsCut_; }

  private:
    // One record: its fixed body, then `tail` (a label's text).
    void record(uint16_t id, const char* body, uint16_t length, std::string_view tail = {});
    void flush();
    void cellHeader(char* body) const;
    void next();
    void writeLabel(std::string_view text);
    void writeInteger(int64_t value);
    void writeNumber(double value);
    void writeBlank();
    void writeField(int index);
    void writeStored(const sqlaccess::TSqlResultDataSet& result, int row, int index);

    dataset::TDataSet& dataSet_;
    QIODevice* out_ = nullptr;
    uint16_t column_ = 0;
    uint16_t row_ = 0;
    int lastColumn_ = 0;
    int rowsCut_ = 0;
    int cellsCut_ = 0;
    std::string pending_;                                // records not yet written
    std::unordered_map<int32_t, std::string> dayTexts_;  // texts of the stored days met so far
};
