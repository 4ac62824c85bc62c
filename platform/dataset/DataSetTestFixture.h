// A small in-memory table for the dataset tests: id, name (10 bytes), level (smallint),
// flag, amount, born (date), body (blob).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dataset/MemoryDataSet.h"

namespace dataset::testing {

// Each test gets a new table of three records, with ids 1 to 3, and starts on the first.
class PeopleTable : public ::testing::Test {
  protected:
    // The fields are defined before Open. The records are given only id and name.
    void SetUp() override {
        table.FieldDefs().Add("id", ftInteger);
        table.FieldDefs().Add("name", ftString, 10);
        table.FieldDefs().Add("level", ftSmallint);
        table.FieldDefs().Add("flag", ftBoolean);
        table.FieldDefs().Add("amount", ftFloat);
        table.FieldDefs().Add("born", ftDate);
        table.FieldDefs().Add("body", ftBlob);
        table.Open();
        for (auto& [id, name] :
             std::vector<std::pair<int, std::string>>{{1, "alice"}, {2, "Bob"}, {3, "carol"}})
            table.AppendRecord({id, name});
        table.First();
    }

    // Collects the ids in view order, so filtered records are left out. It moves the cursor to the
    // end, so check currentId() before calling it.
    std::vector<int> ids() {
        std::vector<int> result;
        for (table.First(); !table.Eof(); table.Next())
            result.push_back(table.FieldByName("id")->AsInteger());
        return result;
    }
    int currentId() { return table.FieldByName("id")->AsInteger(); }

    TMemoryDataSet table;
};

}  // namespace dataset::testing
