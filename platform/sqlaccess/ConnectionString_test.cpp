/*
 * Checks parsing, translation to driver parameters, data-link files and password masking against
 * literal strings. The translation tests compare the resulting parameters with fixed values, the
 * file test works in a temporary folder, and the editor test sets the dialog's public text field
 * without running the dialog. Building that dialog needs a QApplication, as every QWidget does.
 */
#include "platform/sqlaccess/ConnectionString.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include "platform/sqlaccess/ConnectionParams.h"
#include "platform/sqlaccess/ConnectionStringEditor.h"
#include "platform/sqlaccess/SqlError.h"

using namespace sqlaccess;

// The password covers a quoted semicolon and a doubled quote, "user id = sa " the trimming around
// key and value.
TEST(ConnectionString, ParsesQuotedValuesAndKeepsUnknownKeys) {
    const auto s =
        TConnectionString::Parse(QStringLiteral("Provider=MSDASQL.1;Password=\"a;b\"\"c\";user id = sa "
                                                ";Extended Properties='DSN=x;UID=y';Mode=Read"));
    EXPECT_EQ(s.value(QStringLiteral("PASSWORD")), QStringLiteral("a;b\"c"));
    EXPECT_EQ(s.value(QStringLiteral("User ID")), QStringLiteral("sa"));
    EXPECT_EQ(s.value(QStringLiteral("extended properties")), QStringLiteral("DSN=x;UID=y"));
    EXPECT_EQ(s.value(QStringLiteral("Mode")), QStringLiteral("Read"));
    // Writing and parsing again must give equal pairs in the same order; the quotes may differ, as
    // the password is written in single ones.
    EXPECT_EQ(TConnectionString::Parse(s.toString()).items(), s.items());
}

TEST(ConnectionString, TranslatesEachProvider) {
    auto mysql =
        TranslateConnectionString(QStringLiteral("Provider=MySQLProv;Data Source=db.example:3307;User "
                                                 "ID=u;Password=p;Initial Catalog=shop;Persist "
                                                 "Security Info=True"),
                                  skMySql);
    EXPECT_EQ(mysql.driver, QStringLiteral("QMYSQL"));
    EXPECT_EQ(mysql.host, QStringLiteral("db.example"));
    EXPECT_EQ(mysql.port, 3307);
    EXPECT_EQ(mysql.user, QStringLiteral("u"));
    EXPECT_EQ(mysql.password, QStringLiteral("p"));
    EXPECT_EQ(mysql.database, QStringLiteral("shop"));

    // A data source that is a path is expected to turn up as the socket option.
    auto socket = TranslateConnectionString(QStringLiteral("Data Source=/run/x.sock;User ID=u"), skMySql);
    EXPECT_TRUE(socket.options.contains(QStringLiteral("UNIX_SOCKET=/run/x.sock")));

    // Here the port follows a comma. The unquoted "x;y" ends at the semicolon and "y" has no "=",
    // so the password expected is x.
    auto mssql = TranslateConnectionString(
        QStringLiteral(
            "Provider=SQLOLEDB.1;Data Source=srv,1444;Initial Catalog=north;User ID=sa;Password=x;y"),
        skSqlServer);
    EXPECT_EQ(mssql.driver, QStringLiteral("QODBC"));
    EXPECT_EQ(mssql.database,
              QStringLiteral("DRIVER={FreeTDS};SERVER=srv;PORT=1444;DATABASE=north;UID=sa;PWD=x;"
                             "TDS_Version=7.3;ClientCharset=UTF-8"));

    // User and password of the outer string are expected after the nested properties, with "p{q"
    // put in braces, unlike the plain x above.
    auto odbc = TranslateConnectionString(
        QStringLiteral(
            "Provider=MSDASQL;Extended Properties=\"DRIVER={MariaDB};SERVER=h\";User ID=u;Password=p{q"),
        skSqlServer);
    EXPECT_EQ(odbc.driver, QStringLiteral("QODBC"));
    EXPECT_EQ(odbc.database, QStringLiteral("DRIVER={MariaDB};SERVER=h;UID=u;PWD={p{q}"));

    // A MySQL ODBC driver of another system goes to the native client.
    auto myodbc = TranslateConnectionString(
        QStringLiteral(
            "Provider=MSDASQL.1;Extended Properties=\"DRIVER={MySQL ODBC 3.51 Driver};SERVER=h;PORT=3310;"
            "DATABASE=d;UID=u;PWD=p\""),
        skMySql);
    EXPECT_EQ(myodbc.driver, QStringLiteral("QMYSQL"));
    EXPECT_EQ(myodbc.port, 3310);
    EXPECT_EQ(myodbc.database, QStringLiteral("d"));

    // An empty string and this provider must raise an error instead of giving parameters.
    EXPECT_THROW(TranslateConnectionString(QString(), skMySql), TSqlError);
    EXPECT_THROW(TranslateConnectionString(
                     QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb"), skMySql),
                 TSqlError);
}

// The same path is used directly and behind "FILE NAME=", so the reader and the reference to a
// file are both covered. QTemporaryDir removes the folder at the end.
TEST(ConnectionString, DataLinkFilesRoundTrip) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shop.udl"));
    const QString inner = QStringLiteral("Provider=MySQLProv;Data Source=h;User ID=u;Password=p");
    WriteDataLinkFile(path, inner);
    EXPECT_EQ(ReadDataLinkFile(path), inner);
    auto p = TranslateConnectionString(QStringLiteral("FILE NAME=") + path, skMySql);
    EXPECT_EQ(p.host, QStringLiteral("h"));
    EXPECT_THROW(TranslateConnectionString(
                     QStringLiteral("FILE NAME=") + dir.filePath(QStringLiteral("none.udl")), skMySql),
                 TSqlError);
}

TEST(ConnectionString, OracleNeedsItsDriver) {
    try {
        TranslateOracleLogon(QStringLiteral("scott"), QStringLiteral("tiger"), QStringLiteral("orcl"),
                             QStringLiteral("No Such Oracle Driver"));
        // FAIL() returns from the test rather than throwing, so the handler below cannot swallow
        // it.
        FAIL() << "no error";
    } catch (const TSqlError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("No Such Oracle Driver")));
        // The message may name the driver but must not carry the password.
        EXPECT_FALSE(e.message().contains(QStringLiteral("tiger")));
    }
    // A database text that already holds a DRIVER is expected to be kept, with the logon appended;
    // the last argument then plays no part.
    auto p = TranslateOracleLogon(QStringLiteral("u"), QStringLiteral("p"),
                                  QStringLiteral("DRIVER={X};SERVER=h"), QStringLiteral("unused"));
    EXPECT_EQ(p.database, QStringLiteral("DRIVER={X};SERVER=h;UID=u;PWD=p"));
}

TEST(ConnectionStringEditor, ShowsPasswordsMaskedAndKeepsThemBehindTheMask) {
    const QString stored = QStringLiteral(
        "Provider=MSDASQL.1;Password=top-secret;Extended "
        "Properties=\"DRIVER={MariaDB};SERVER=h;PWD=inner-pw\"");
    TConnectionStringEditor editor(QStringLiteral("dm.adomysql"), skMySql);
    editor.setConnectionString(stored);
    EXPECT_FALSE(editor.text->text().contains(QStringLiteral("top-secret")));
    EXPECT_FALSE(editor.text->text().contains(QStringLiteral("inner-pw")));
    EXPECT_EQ(editor.connectionString(), stored);  // unchanged: the very string given

    // Another server typed in: the masks still stand for the passwords.
    editor.text->setText(
        editor.text->text().replace(QStringLiteral("SERVER=h"), QStringLiteral("SERVER=db2")));
    const TConnectionString edited = TConnectionString::Parse(editor.connectionString());
    EXPECT_EQ(edited.value(QStringLiteral("Password")), QStringLiteral("top-secret"));
    const TConnectionString inner =
        TConnectionString::Parse(edited.value(QStringLiteral("Extended Properties")));
    EXPECT_EQ(inner.value(QStringLiteral("PWD")), QStringLiteral("inner-pw"));
    EXPECT_EQ(inner.value(QStringLiteral("SERVER")), QStringLiteral("db2"));

    // A password typed over the mask is the new one.
    editor.setConnectionString(QStringLiteral("Data Source=h;Password=old"));
    // This value is no mask, so it passes through and the stored "old" is not used.
    editor.text->setText(QStringLiteral("Data Source=h;Password=new"));
    EXPECT_EQ(TConnectionString::Parse(editor.connectionString()).value(QStringLiteral("Password")),
              QStringLiteral("new"));
}
