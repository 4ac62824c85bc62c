// Treats the input as a database file held in memory: opens it, loads every table and
// reads every row, field and blob. Damage must end in an exception, never in a crash.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "engine/TomeFileIO.h"
#include "engine/TomeMemoryStream.h"
#include "engine/TomeTableIO.h"

namespace {
constexpr size_t kMaxRowsRead = 256;

void readTable(tome::TTomeFileIO& file, const std::string& name) {
    tome::TTomeTableIO table(file, name);
    table.OpenTable();
    for (int index = -1; index < static_cast<int>(table.IndexDefs().size()); ++index) {
        size_t n = 0;
        for (const tome::TOrderItem& item : table.OrderList(index)) {
            if (++n > kMaxRowsRead)
                break;
            try {
                tome::TTomeRow row = table.ReadRow(item.Slot);
                for (size_t f = 0; f < table.FieldDefs().size(); ++f) {
                    if (row.Blobs[f])
                        row.Blobs[f]->Value();
                    table.ReadFieldOfSlot(item.Slot, static_cast<int>(f));
                }
            } catch (const std::exception&) {
                // A damaged row fails alone.
            }
        }
    }
    table.CloseTable();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto mem = std::make_shared<tome::TTomeMemoryStream>();
    mem->Data().assign(data, data + size);
    const std::string name = tome::RegisterMemoryStream(mem);
    try {
        tome::TTomeFileIO file;
        file.OpenFile(name, tome::mtMemory, true, false);
        file.VerifyPassword("fuzz");
        std::string comments;
        file.GetComments("fuzz", comments);
        for (const std::string& table : file.GetTableNames()) {
            try {
                readTable(file, table);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
    tome::UnregisterMemoryStream(name);
    return 0;
}
