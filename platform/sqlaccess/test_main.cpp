// Test entry: the connections' threads need an application object, ODBC its test-local
// driver list before first use, and sealed passwords a key file of the test's own.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/sqlaccess/TestServer.h"

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    sqlaccess::testing::PrepareOdbc();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
