// An in-memory table with fields of every kind a filter reads, filtered through the
// expression compiler.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FilterDataSetRow.h"
#include "engine/FilterParser.h"
#include "platform/dataset/DateTime.h"
#include "platform/dataset/FormatSettings.h"
#include "platform/dataset/MemoryDataSet.h"

namespace tome::testing {

// GoogleTest makes a new fixture object for each test, so the rows start fresh and a test may
// change the table freely. Tests call matching to run a filter over the six rows, or parseError to
// see only what the parser says.
class FilterTable : public ::testing::Test {
  protected:
    void SetUp() override {
        // Format settings outlive the fixture, so they are reset here and in TearDown; a test that
        // changes them then can't alter how the next one reads dates.
        dataset::ResetFormatSettings();
        using namespace dataset;
        auto& defs = table.FieldDefs();
        defs.Add("id", ftAutoInc);
        defs.Add("pr_id", ftInteger);
        defs.Add("lang_type", ftString, 20);
        defs.Add("name", ftString, 20);
        defs.Add("lvl", ftSmallint);
        defs.Add("big", ftLargeint);
        defs.Add("amount", ftFloat);
        defs.Add("flag", ftBoolean);
        defs.Add("d", ftDate);
        defs.Add("t", ftTime);
        defs.Add("dt", ftDateTime);
        defs.Add("body", ftBlob);
        defs.Add("year", ftInteger);  // named like a function, never set
        table.SetFilterCompiler(FilterExpressionCompiler());
        // The fields are defined before this, and add needs the table open to append its rows.
        table.Open();
        // id pr_id lang     name      lvl big amount flag  d           t        dt
        add(1, 12, "java2", "abc", 1, 5000000000LL, 2.5, true, date(1999, 12, 31), time(10, 30),
            date(1999, 12, 31));
        add(2, 12, "oracle", "ab", 2, 1, 0.5, false, date(2000, 1, 1), time(22, 0),
            date(2000, 1, 1) + time(8, 0));
        add(3, 13, "java2", "abcdef", 3, 2, 10, true, date(2000, 2, 29), time(0, 0),
            date(2000, 2, 29) + time(23, 59));
        // The lang_type differs from that of rows 1 and 3 only by case, which tells filters that
        // ignore case from those that don't.
        add(4, 3, "JAVA2", "ac", 4, 3, -1, false, date(1899, 12, 30), time(12, 0), 0);
        add(5, 256, "other", "it's", 5, 4, 0, false, date(2026, 1, 1), time(23, 59), date(2026, 1, 1));
        // The name is one character of two bytes, so counting bytes and counting characters give
        // different answers.
        add(6, 7, "other", "\xD6\xD0", 6, 5, 1, false, date(2026, 1, 2), time(1, 0), date(2026, 1, 2));  // 中
    }
    void TearDown() override { dataset::ResetFormatSettings(); }

    // The result can be added to one from time() to make a date-time, as rows 2 and 3 do.
    static dataset::TDateTime date(int y, int m, int d) {
        dataset::TDateTime r = 0;
        dataset::TryEncodeDate(y, m, d, r);
        return r;
    }
    static dataset::TDateTime time(int h, int n) {
        dataset::TDateTime r = 0;
        dataset::TryEncodeTime(h, n, 0, 0, r);
        return r;
    }
    // The body is derived from the name, so row 1 holds "blob of abc".
    void add(int id, int prId, const char* lang, const char* name, int lvl, long long big, double amount,
             bool flag, dataset::TDateTime d, dataset::TDateTime t, dataset::TDateTime dt) {
        table.Append();
        auto set = [this](const char* field) { return table.FieldByName(field); };
        set("id")->SetAsInteger(id);
        set("pr_id")->SetAsInteger(prId);
        set("lang_type")->SetAsString(lang);
        set("name")->SetAsString(name);
        set("lvl")->SetAsInteger(lvl);
        set("big")->SetAsLargeInt(big);
        set("amount")->SetAsFloat(amount);
        set("flag")->SetAsBoolean(flag);
        set("d")->SetAsDateTime(d);
        set("t")->SetAsDateTime(t);
        set("dt")->SetAsDateTime(dt);
        set("body")->SetAsString(std::string("blob of ") + name);
        table.Post();
    }

    // The ids of the rows the filter keeps.
    std::vector<int> matching(const std::string& filter, dataset::TFilterOptions options = 0) {
        // The filter is off while options and text change, so neither is applied with the other's
        // old value; turning it on then applies both.
        table.SetFiltered(false);
        table.SetFilterOptions(options);
        table.SetFilter(filter);
        table.SetFiltered(true);
        std::vector<int> ids;
        // Ids come in the order the table is walked, so an expected list must follow that order.
        for (table.First(); !table.Eof(); table.Next())
            ids.push_back(table.FieldByName("id")->AsInteger());
        // Off again, so that later steps of the same test see all rows.
        table.SetFiltered(false);
        return ids;
    }

    // The message a filter text raises when parsed ("(parsed)" when it parses).
    std::string parseError(const std::string& filter) {
        // The parser runs directly on the row adapter, leaving the table's own filter as it was.
        // Exceptions other than EDatabaseError pass through and fail the test.
        TFilterDataSetRow row(table);
        try {
            TFilterParser(row).Parse(filter);
        } catch (const dataset::EDatabaseError& e) {
            return e.what();
        }
        return "(parsed)";
    }

    dataset::TMemoryDataSet table;
};

}  // namespace tome::testing
