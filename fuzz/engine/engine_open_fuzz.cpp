// Treats the input as a database file held in memory: opens it, loads every table, reads
// every row, field and blob, then appends, updates and deletes a row. Damage must end in
// a database error (a message for the user), never in another exception, a crash, a hang
// or a write far outside the file.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/TomeFileIO.h"
#include "engine/TomeMemoryStream.h"
#include "engine/TomeTableIO.h"
#include "platform/dataset/DatabaseError.h"

namespace {
constexpr size_t kMaxRowsRead = 256;

template <class Op>
void attempt(Op op) {
    try {
        op();
    } catch (const dataset::EDatabaseError&) {
    }
}

void writeTable(tome::TTomeTableIO& table) {
    const size_t fields = table.FieldDefs().size();
    attempt([&] {
        tome::TTomeRowValues values(fields);
        for (size_t f = 0; f < fields; ++f)
            values[f].Data = std::string(f % 3, 'x');
        table.AppendRow(values);
    });
    if (table.OrderList(-1).empty())
        return;
    const int32_t slot = table.OrderList(-1).front().Slot;
    attempt([&] {
        tome::TTomeRowValues values(fields);
        for (size_t f = 0; f < fields; ++f)
            values[f] = {f % 2 == 0, std::string(70, 'y')};
        table.UpdateRow(slot, values);
    });
    attempt([&] { table.DeleteRow(slot); });
}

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
            } catch (const dataset::EDatabaseError&) {
                // A damaged row fails alone.
            }
        }
    }
    writeTable(table);
    table.CloseTable();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Writes inside a file of this size are fine; the stream must never grow far beyond it.
    constexpr size_t kGrowthLimit = 64 << 20;
    auto mem = std::make_shared<tome::TTomeMemoryStream>();
    mem->Data().assign(data, data + size);
    const std::string name = tome::RegisterMemoryStream(mem);
    try {
        tome::TTomeFileIO file;
        file.OpenFile(name, tome::mtMemory, false, false);
        file.VerifyPassword("fuzz");
        std::string comments;
        file.GetComments("fuzz", comments);
        for (const std::string& table : file.GetTableNames()) {
            try {
                readTable(file, table);
            } catch (const dataset::EDatabaseError&) {
            }
        }
    } catch (const dataset::EDatabaseError&) {
    }
    tome::UnregisterMemoryStream(name);
    if (mem->Data().size() > size + kGrowthLimit)
        __builtin_trap();
    return 0;
}
