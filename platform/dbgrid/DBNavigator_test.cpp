/*
 * Takes one navigator over a three-record table through a move, an edit, a refused post and a
 * second try, checking button states and dataset after the steps, which build on each other.
 */
#include "platform/dbgrid/DBNavigator.h"

#include <gtest/gtest.h>

#include <QToolButton>

#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/TestApplication.h"

namespace dbgrid {
namespace {

TEST(DBNavigator, ButtonsFollowPositionAndStateAndAFailedPostIsReported) {
    ui::ensureTestApplication();
    dataset::TMemoryDataSet table;
    table.FieldDefs().Add("n", dataset::ftInteger);
    table.Open();
    for (int i = 1; i <= 3; ++i)
        table.AppendRecord({i});
    // Puts the cursor on the first record, so that Prior must start out disabled.
    table.First();
    dataset::TDataSource source(&table);
    TDBNavigator nav;
    std::vector<QString> errors;
    nav.setErrorHandler([&](std::exception_ptr e) { errors.push_back(dbview::ErrorMessage(e)); });
    nav.setDataSource(&source);
    auto enabled = [&](TDBNavigator::Button b) { return nav.button(b)->isEnabled(); };

    EXPECT_FALSE(enabled(TDBNavigator::nbPrior));
    EXPECT_TRUE(enabled(TDBNavigator::nbNext));
    EXPECT_FALSE(enabled(TDBNavigator::nbPost));
    // click() does nothing on a disabled button, so these clicks also depend on the enabled state
    // being right.
    nav.button(TDBNavigator::nbLast)->click();
    EXPECT_EQ(table.FieldByName("n")->AsInteger(), 3);
    EXPECT_FALSE(enabled(TDBNavigator::nbNext));
    EXPECT_TRUE(enabled(TDBNavigator::nbFirst));

    table.Edit();
    table.FieldByName("n")->SetAsInteger(30);
    EXPECT_TRUE(enabled(TDBNavigator::nbPost));
    // The exception stops the post and leaves the record in edit state, so the second click, with
    // the hook removed, can still post it.
    table.BeforePost = [](dataset::TDataSet&) { dataset::DatabaseError("Disk full"); };
    nav.button(TDBNavigator::nbPost)->click();
    EXPECT_EQ(errors, std::vector<QString>{"Disk full"});
    table.BeforePost = nullptr;
    nav.button(TDBNavigator::nbPost)->click();
    EXPECT_EQ(table.State(), dataset::dsBrowse);
    EXPECT_FALSE(enabled(TDBNavigator::nbPost));
    nav.button(TDBNavigator::nbFirst)->click();
    EXPECT_EQ(table.FieldByName("n")->AsInteger(), 1);
}

}  // namespace
}  // namespace dbgrid
