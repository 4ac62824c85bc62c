// A node table in memory for the tree tests: pr_id (ftAutoInc, assigned on post as the
// engine does), pr_parent, pr_name (100 bytes), node_level and a blob, bound to a tree.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dbtree/DBTreeView.h"
#include "platform/ui/TestApplication.h"

namespace dbtree::testing {

struct NodeRow {
    int id;
    int parent;
    std::string name;
    std::string body = {};
};

// The application must exist before the fixture's widgets are made.
struct WithApplication {
    WithApplication() { ui::ensureTestApplication(); }
};

class NodeTable : public ::testing::Test, private WithApplication {
  protected:
    void SetUp() override {
        table.FieldDefs().Add("pr_id", dataset::ftAutoInc);
        table.FieldDefs().Add("pr_parent", dataset::ftInteger);
        table.FieldDefs().Add("pr_name", dataset::ftString, 100);
        table.FieldDefs().Add("node_level", dataset::ftSmallint);
        table.FieldDefs().Add("body", dataset::ftBlob);
        // The engine's counter: a record posted without a key gets the next one.
        table.BeforePost = [this](dataset::TDataSet& ds) {
            if (!failPost.empty())
                dataset::DatabaseError(failPost);
            countWrite();
            if (ds.FieldByName("pr_id")->IsNull())
                ds.FieldByName("pr_id")->SetAsInteger(++lastKey);
        };
        table.BeforeDelete = [this](dataset::TDataSet&) { countWrite(); };
        table.Open();
        source.SetAutoEdit(false);  // as the notebook binds its tree
    }

    void fill(const std::vector<NodeRow>& rows) {
        for (const NodeRow& r : rows) {
            table.AppendRecord({r.id, r.parent, r.name, 0, r.body.empty() ? dataset::TValue() : r.body});
            lastKey = std::max(lastKey, r.id);
        }
        table.First();
    }

    // Binds the tree with field names in another case, as the notebook spells them.
    void bind() {
        tree.setKeyField("Pr_id");
        tree.setParentField("Pr_parent");
        tree.setListField("Pr_name");
        tree.setDataSource(&source);
    }

    void countWrite() {
        if (writesLeft == 0)
            dataset::DatabaseError("Disk is full");
        if (writesLeft > 0)
            --writesLeft;
    }

    int currentId() const { return table.FieldByName("pr_id")->AsInteger(); }
    int parentOf(int id) {
        return table.Lookup("pr_id", id, "pr_parent").IsNull()
                   ? -1
                   : static_cast<int>(table.Lookup("pr_id", id, "pr_parent").AsInteger());
    }
    std::string nameOf(int id) { return table.Lookup("pr_id", id, "pr_name").AsString(); }
    std::vector<int64_t> children(int64_t key) const { return tree.childKeys(key); }

    dataset::TMemoryDataSet table;
    dataset::TDataSource source{&table};
    TDBTreeView tree;
    int lastKey = 0;
    std::string failPost;  // when set, every post fails with this message
    int writesLeft = -1;   // posts and deletes that succeed before the rest fail; -1: all do
};

}  // namespace dbtree::testing
