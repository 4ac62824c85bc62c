#include "platform/dbtree/ByteLimitValidator.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "platform/ui/TestApplication.h"

namespace dbview {
namespace {

TEST(ByteLimitValidator, TypingStopsAtTheLimitAndPastesAreCutBetweenCharacters) {
    ui::ensureTestApplication();
    QLineEdit edit;
    TByteLimitValidator::install(&edit, 5);
    QTest::keyClicks(&edit, "abcdefg");
    EXPECT_EQ(edit.text(), "abcde");

    edit.clear();
    edit.insert(QStringLiteral("a中文b"));  // 1 + 2 + 2 bytes fit, "b" does not
    EXPECT_EQ(edit.text(), QStringLiteral("a中文"));

    edit.setText("ab");
    edit.setCursorPosition(1);
    edit.insert(QStringLiteral("中文"));  // only one character fits between a and b
    EXPECT_EQ(edit.text(), QStringLiteral("a中b"));
    EXPECT_EQ(edit.cursorPosition(), 2);
}

}  // namespace
}  // namespace dbview
