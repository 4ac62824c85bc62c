// Test entry: the connections' threads need an application object, and ODBC its test-local
// driver list before first use.
#include <gtest/gtest.h>
#include <QApplication>

#include "platform/sqlaccess/TestServer.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sqlaccess::testing::PrepareOdbc();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
