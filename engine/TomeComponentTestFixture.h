// Shared fixture of the tests of the engine's components: database files made through
// TTomeDatabase, tables opened by path, and a scripted password prompt.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/TomeDatabase.h"
#include "engine/TomePasswordPrompt.h"
#include "engine/TomeTable.h"
#include "engine/TomeTestFixture.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"

namespace tome::test {

// The attachment-like table of most tests: an AutoInc key, a node id with an index,
// a column name, a title and a blob.
inline std::vector<TTomeFieldDefInput> noteFields() {
    return {{"autoid", dataset::ftAutoInc, 0, 0},
            {"pr_id", dataset::ftInteger, 0, 0},
            {"lang_type", dataset::ftString, 20, 0},
            {"name", dataset::ftString, 40, 0},
            {"body", dataset::ftBlob, 0, 0}};
}

class ComponentTest : public TomeTest {
  protected:
    void TearDown() override {
        SetPasswordPrompt({});
        TomeTest::TearDown();
    }

    // A database file with the note table "notes" (and its pr_id index).
    std::string makeNotes(const std::string& name = "notes.tdb", const std::string& cipher = "",
                          const std::string& password = "") {
        const std::string p = createDb(name, false, cipher, password);
        TTomeDatabase db;
        db.SetDatabaseName("maker_" + name);
        db.SetFileName(p);
        if (!password.empty())
            db.SetDatabasePassword(password);
        db.CreateTable("notes", noteFields());
        db.CreateIndex("notes", "by_pr", "pr_id", 0);
        return p;
    }

    std::unique_ptr<TTomeTable> openTable(const std::string& path, const std::string& table = "notes",
                                          const std::string& index = "") {
        auto t = std::make_unique<TTomeTable>();
        t->SetDatabaseName(path);
        t->SetTableName(table);
        t->SetIndexName(index);
        t->Open();
        return t;
    }

    static void addNote(TTomeTable& t, int prId, const std::string& lang, const std::string& name,
                        const std::string& body = "") {
        t.Append();
        t.FieldByName("pr_id")->SetAsInteger(prId);
        t.FieldByName("lang_type")->SetAsString(lang);
        t.FieldByName("name")->SetAsString(name);
        if (!body.empty())
            t.FieldByName("body")->SetAsString(body);
        t.Post();
    }

    // The rebuilds that take a file through every stored form and back: compaction plain,
    // setting a password, compaction encrypted, removing the password.
    static std::vector<std::pair<std::string, std::function<bool()>>> rebuildsOf(TTomeDatabase& db) {
        return {
            {"compact", [&db] { return db.Compact(); }},
            {"set a password", [&db] { return db.ChangePassword("pw", true); }},
            {"compact encrypted", [&db] { return db.Compact(); }},
            {"remove the password", [&db] { return db.ChangePassword("", false); }},
        };
    }

    // The values of one field over the rows as the table shows them.
    static std::vector<std::string> column(TTomeTable& t, const std::string& field) {
        std::vector<std::string> values;
        for (t.First(); !t.Eof(); t.Next())
            values.push_back(t.FieldByName(field)->AsString());
        return values;
    }

    // Installs a prompt that answers from `answers` in turn (an empty optional cancels)
    // and counts how often it was asked.
    void scriptPrompt(std::vector<std::string> answers, bool cancel = false) {
        prompts_ = 0;
        auto queue = std::make_shared<std::vector<std::string>>(std::move(answers));
        SetPasswordPrompt([this, queue, cancel](const std::string& file, std::string& password) {
            ++prompts_;
            promptedFile_ = file;
            if (cancel || queue->empty())
                return false;
            password = queue->front();
            queue->erase(queue->begin());
            return true;
        });
    }

    int prompts_ = 0;
    std::string promptedFile_;
};

}  // namespace tome::test
