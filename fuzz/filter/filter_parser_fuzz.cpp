// Parses arbitrary text as a filter expression and, when it parses, evaluates it over a
// fixed row. Database errors are the expected outcome of bad text; anything else is a fault.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/FilterEvaluator.h"
#include "engine/FilterParser.h"
#include "engine/FilterRowSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldDefs.h"

namespace {

// One object serves both sides: the parser resolves field names through it and the evaluator
// fetches values from it. The field number is all that links the two methods.
class FixedRow : public tome::TFilterRowSource {
  public:
    bool FindFilterField(std::string_view name, tome::TFilterFieldInfo& info) const override {
        static const struct {
            const char* name;
            dataset::TFieldType type;
            int size;
        } fields[] = {
            {"id", dataset::ftAutoInc, 0},   {"name", dataset::ftString, 20}, {"lvl", dataset::ftSmallint, 0},
            {"big", dataset::ftLargeint, 0}, {"amount", dataset::ftFloat, 0}, {"flag", dataset::ftBoolean, 0},
            {"d", dataset::ftDate, 0},       {"t", dataset::ftTime, 0},       {"dt", dataset::ftDateTime, 0},
            {"body", dataset::ftBlob, 0},
        };
        // The array index becomes the field number, so the order of the entries must match the
        // switch in FilterFieldValue: "name" is 1, "amount" 4, "d" 6, "dt" 8 and "body" 9.
        for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
            if (dataset::SameName(name, fields[i].name)) {
                info = {static_cast<int>(i), fields[i].type, fields[i].size};
                return true;
            }
        }
        return false;
    }

    std::string_view FilterFieldValue(int fieldNo) override {
        // Starts each value from 21 zero bytes, so that the numeric cases, which overwrite just
        // the first four or eight, leave zeros behind them.
        value_.assign(21, '\0');
        switch (fieldNo) {
            case 1:
                value_ = std::string("ab\xD6\xD0", 4) + '\0';
                break;
            case 9:
                value_ = "blob text";
                break;
            case 4:
            case 8: {
                double d = fieldNo == 4 ? 2.5 : 59926521600000.0;
                std::memcpy(value_.data(), &d, sizeof d);
                break;
            }
            default: {
                int32_t i = fieldNo == 6 ? 693594 : 7;
                std::memcpy(value_.data(), &i, sizeof i);
                break;
            }
        }
        // The view points into value_, so it holds only until the next call overwrites that
        // buffer.
        return value_;
    }

  private:
    std::string value_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    FixedRow row;
    try {
        auto nodes = tome::TFilterParser(row).Parse(text);
        // The parsed nodes are evaluated twice, without options and then with both flags set. A
        // database error in the first pass skips the second, since one catch covers parsing and
        // both evaluations.
        tome::TFilterEvaluator evaluator(row);
        evaluator.Evaluate(*nodes, 0);
        evaluator.Evaluate(*nodes, dataset::foCaseInsensitive | dataset::foNoPartialCompare);
    } catch (const dataset::EDatabaseError&) {
    }
    return 0;
}
