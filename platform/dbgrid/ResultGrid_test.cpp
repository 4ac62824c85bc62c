/*
 * Fills an in-memory dataset with 500 records, shows it through a grid and checks the model's
 * cells, then the clipboard. The cells are asked of the model directly, so no window has to be
 * shown. The clipboard is checked twice: after Ctrl+C with one row selected, and after copyAll,
 * which takes every row whatever the selection.
 */
#include "platform/dbgrid/ResultGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/TestApplication.h"
#include "platform/ui/Text936.h"

namespace dbgrid {
namespace {

TEST(ResultGrid, ReadsRowsWhenAskedAndCopiesTheSelectedOnesOrAll) {
    ui::ensureTestApplication();
    dataset::TMemoryDataSet data;
    data.FieldDefs().Add("id", dataset::ftInteger);
    // The dataset holds text as code page 936 bytes, so names and values are encoded here and
    // expected back from the grid as Unicode.
    data.FieldDefs().Add(ui::Text936::encode(QStringLiteral("名称")), dataset::ftString, 20);
    data.Open();
    for (int i = 1; i <= 500; ++i)
        data.AppendRecord({i, ui::Text936::encode(QStringLiteral("行%1").arg(i))});
    data.First();
    dataset::TDataSource source(&data);
    TResultGrid grid(source);
    QAbstractItemModel& model = *grid.model();
    ASSERT_EQ(model.rowCount(), 500);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
    // Model rows count from 0 and ids from 1: row 499 holds id 500, and row 3 holds id 4.
    EXPECT_EQ(model.data(model.index(499, 1)).toString(), QStringLiteral("行500"));
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), QStringLiteral("4"));
    EXPECT_EQ(model.data(model.index(3, 0), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    // Row 1 is the record with id 2.
    grid.selectRow(1);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), QStringLiteral("id\t名称\r\n2\t行2\r\n"));
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("text/csv")));
    EXPECT_TRUE(copied->data(QStringLiteral("text/rtf")).startsWith("{\\rtf"));

    grid.copyAll();
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 502);  // the titles, 500 rows, and the end of the last line
    EXPECT_EQ(lines[500], QStringLiteral("500\t行500"));
}

}  // namespace
}  // namespace dbgrid
