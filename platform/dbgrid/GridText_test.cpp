/*
 * Feeds the text builders cells that hold their own separators and special characters, and checks
 * the escaped output.
 */
#include "platform/dbgrid/GridText.h"

#include <gtest/gtest.h>

namespace dbgrid {
namespace {

TEST(GridText, CellsWithSeparatorsQuotesAndLineBreaksAreEscaped) {
    const QStringList titles{"a", "b"};
    // The tab cell becomes a blank in the tabbed text but passes into the CSV unquoted.
    const std::vector<QStringList> rows{{"x,y", "say \"hi\""}, {"tab\there", QStringLiteral("中\n文")}};
    EXPECT_EQ(GridAsTabText(titles, rows), QStringLiteral("a\tb\r\nx,y\tsay \"hi\"\r\ntab here\t中 文\r\n"));
    EXPECT_EQ(GridAsCsv(titles, rows),
              QStringLiteral("a,b\r\n\"x,y\",\"say \"\"hi\"\"\"\r\ntab\there,\"中\n文\"\r\n"));
    const QByteArray rtf = GridAsRtf({"{t}"}, {{QStringLiteral("中")}});
    EXPECT_TRUE(rtf.contains("\\b \\{t\\}\\b0\\cell"));
    // 20013 lies below 32768, so the escape stays positive.
    EXPECT_TRUE(rtf.contains("\\u20013?\\cell"));
    EXPECT_TRUE(rtf.endsWith("}"));
}

}  // namespace
}  // namespace dbgrid
