// The large notebook several benchmarks work on: 100 top-level nodes with 99 children each
// (10,000 nodes), three filled columns per node.
#pragma once

#include <QString>

#include <string>

#include "datamodule/Tdm.h"
#include "engine/TomeTable.h"
#include "platform/ui/Text936.h"

namespace bench {

// How the nodes get their documents: with the new row, or as the program does it, a
// new node first and its documents saved into it afterwards.
enum class TDocuments { WithTheNode, SavedAfterwards };

// Appends the 10,000 nodes to the tree table of the notebook `file`; `docs` are the stored
// documents of the columns javascript, sqlserver and oracle, the same for every node.
inline void FillLargeTree(const QString& file, const std::string (&docs)[3],
                          TDocuments when = TDocuments::WithTheNode) {
    static const char* const columns[] = {"javascript", "sqlserver", "oracle"};
    tome::TTomeTable t;
    t.SetDatabaseName(Tdm::LocalPath(file));
    t.SetTableName("g_tree_prg");
    t.Open();
    auto add = [&](int parent, const QString& title) {
        t.Append();
        t.FieldByName("pr_parent")->SetAsInteger(parent);
        t.FieldByName("pr_name")->SetAsString(ui::Text936::encode(title));
        if (when == TDocuments::SavedAfterwards) {
            t.Post();
            t.Edit();
        }
        for (int c = 0; c < 3; ++c)
            t.FieldByName(columns[c])->SetAsString(docs[c]);
        t.Post();
        return t.FieldByName("pr_id")->AsInteger();
    };
    for (int i = 0; i < 100; ++i) {
        const int top = add(0, QStringLiteral("主题 %1").arg(i, 3, 10, QLatin1Char('0')));
        for (int j = 0; j < 99; ++j)
            add(top, QStringLiteral("笔记 %1-%2").arg(i).arg(j, 2, 10, QLatin1Char('0')));
    }
}

}  // namespace bench
