/*
 * Checks typed reading and writing through TField: text parsing, conversions, cutting of long
 * strings, exact decimals and blobs. Most tests take the fixture's table, put it in edit state,
 * write through a field pointer and read the value back. The decimal test builds its own in-memory
 * table instead. Errors are compared by their full text, so changing the wording of a message
 * breaks these tests.
 */
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dataset/DataSetTestFixture.h"
#include "platform/dataset/DateTimeText.h"

namespace dataset {
namespace {

using testing::PeopleTable;

// Turns an expected failure into a comparable string. An action that doesn't throw yields "(no
// error)", which shows up as a mismatch; exceptions of other types pass through and fail the test.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(PeopleTable, TextIntoTypedFields) {
    table.Edit();
    TField* level = table.FieldByName("level");
    level->SetAsString(" 12 ");
    EXPECT_EQ(level->AsInteger(), 12);
    level->SetAsString("");  // empty text clears
    EXPECT_TRUE(level->IsNull());
    EXPECT_EQ(level->AsString(), "");
    EXPECT_EQ(errorOf([&] { level->SetAsString("12a"); }),
              "'12a' is not a valid integer value for field 'level'");
    // 40000 is a valid int32_t, so this fails on the field's 16-bit range and not on parsing; the
    // message therefore names the bounds.
    EXPECT_EQ(errorOf([&] { level->SetAsInteger(40000); }),
              "40000 is not a valid value for field 'level'. The allowed range is -32768 to 32767");

    TField* flag = table.FieldByName("flag");
    // "TRUE" shows that case is ignored, and "fal" that a leading part of the word is enough.
    for (auto [text, value] : {std::pair{"t", true}, {"TRUE", true}, {"f", false}, {"fal", false}}) {
        flag->SetAsString(text);
        EXPECT_EQ(flag->AsBoolean(), value) << text;
    }
    EXPECT_EQ(flag->AsString(), "False");
    EXPECT_EQ(errorOf([&] { flag->SetAsString("yes"); }),
              "'yes' is not a valid boolean value for field 'flag'");

    TField* amount = table.FieldByName("amount");
    amount->SetAsString("2.5");
    EXPECT_DOUBLE_EQ(amount->AsFloat(), 2.5);
    EXPECT_EQ(amount->AsString(), "2.5");
    // 2.5 becomes 3, so the half goes up; truncation or rounding to even would give 2.
    EXPECT_EQ(amount->AsInteger(), 3);  // rounded
    EXPECT_EQ(errorOf([&] { amount->SetAsString("2,5"); }),
              "'2,5' is not a valid floating point value for field 'amount'");

    TField* born = table.FieldByName("born");
    born->SetAsString("1999-12-31");
    EXPECT_EQ(born->AsString(), "1999-12-31");
    // Comparing day numbers checks the date itself, independent of how it is formatted as text.
    TTimeStamp stamp = DateTimeToTimeStamp(born->AsDateTime());
    EXPECT_EQ(stamp.Date, DayNumber(1999, 12, 31));
    EXPECT_EQ(errorOf([&] { born->SetAsString("31/12"); }),
              "'31/12' is not a valid date and time value for field 'born'");
}

TEST_F(PeopleTable, StringFieldsCutAtTheirSizeWithoutSplittingACharacter) {
    table.Edit();
    TField* name = table.FieldByName("name");
    name->SetAsString("abcdefghijklmn");
    // The field holds ten bytes, so the last four of the fourteen letters are dropped without an
    // error.
    EXPECT_EQ(name->AsString(), "abcdefghij");
    // 9 ASCII bytes and a double-byte character would need 11 bytes: the character goes whole.
    name->SetAsString("123456789\xD6\xD0");
    EXPECT_EQ(name->AsString(), "123456789");
    // Eight ASCII bytes plus a two-byte character make exactly ten, so nothing is cut.
    name->SetAsString("12345678\xD6\xD0");
    EXPECT_EQ(name->AsString(), "12345678\xD6\xD0");
}

TEST_F(PeopleTable, ValuesConvertBetweenKinds) {
    table.Edit();
    table.FieldByName("name")->SetValue(TValue(42));
    EXPECT_EQ(table.FieldValue("name").AsString(), "42");
    table.FieldByName("level")->SetValue(TValue("7"));
    EXPECT_EQ(table.FieldValue("level").AsInteger(), 7);
    // An empty TValue clears the field, as empty text does.
    table.FieldByName("level")->SetValue(TValue());
    EXPECT_TRUE(table.FieldValue("level").IsNull());
    table.FieldByName("flag")->SetValue(TValue(true));
    EXPECT_EQ(table.FieldValue("flag"), TValue(true));
}

TEST(ExactDecimalField, KeepsEveryDigitAndReadsAsNumber) {
    TMemoryDataSet table;
    table.FieldDefs().Add("wide", ftFMTBcd, 40);
    table.Open();
    table.Append();
    TField* wide = table.FieldByName("wide");
    const std::string big = "12345678901234567890123456789012345.123456789012345678901234567890";
    // 35 digits, the point and 4 decimals fill the 40 characters exactly.
    wide->SetAsString(big.substr(0, 40));
    EXPECT_EQ(wide->AsString(), big.substr(0, 40));
    // The magnitude is 2^64 - 1, beyond int64_t, so the digits must be kept as text. The
    // surrounding spaces are dropped.
    wide->SetAsString(" -18446744073709551615 ");
    EXPECT_EQ(wide->AsString(), "-18446744073709551615");
    EXPECT_DOUBLE_EQ(wide->AsFloat(), -18446744073709551615.0);
    wide->SetAsLargeInt(INT64_MIN);
    EXPECT_EQ(wide->AsLargeInt(), INT64_MIN);  // exact, not through a double
    wide->SetAsFloat(0.1);
    EXPECT_EQ(wide->AsString(), "0.1");
    wide->SetAsString("");
    EXPECT_TRUE(wide->IsNull());
    for (const char* bad : {"1E5", "1.2.3", "-", "12a"})
        EXPECT_EQ(errorOf([&] { wide->SetAsString(bad); }),
                  std::string("'") + bad + "' is not a valid floating point value for field 'wide'");
    // The full text has 66 characters for a size of 40. Unlike a string field, a decimal is
    // refused when too wide, because cutting digits would change the number.
    EXPECT_EQ(errorOf([&] { wide->SetAsString(big); }),
              "'" + big + "' is not a valid floating point value for field 'wide'");

    // Shown and read with the system's decimal separator; held with '.'.
    FormatSettings().DecimalSeparator = ',';
    wide->SetAsString("-0,50");
    EXPECT_EQ(wide->AsString(), "-0,50");
    // The settings are shared, so they are reset before other tests run. The stored value is
    // untouched: the same field now reads with '.' and keeps its trailing zero.
    ResetFormatSettings();
    EXPECT_EQ(wide->AsString(), "-0.50");
    EXPECT_DOUBLE_EQ(wide->Value().AsFloat(), -0.5);
}

TEST_F(PeopleTable, BlobStreamsFollowTheirMode) {
    TField* body = table.FieldByName("body");
    EXPECT_THROW(table.CreateBlobStream(*body, bmWrite), EDatabaseError);  // not editing
    // A field that isn't a blob is refused even for reading.
    EXPECT_THROW(table.CreateBlobStream(*table.FieldByName("name"), bmRead), EDatabaseError);

    table.Edit();
    body->SetAsString("first");
    // Posting makes "first" the value that the Cancel at the end returns to.
    table.Post();
    EXPECT_EQ(body->AsString(), "first");
    EXPECT_EQ(body->BlobSize(), 5);

    table.Edit();
    {
        auto readWrite = table.CreateBlobStream(*body, bmReadWrite);
        EXPECT_EQ(readWrite->Size(), 5);
        // Moving to the end makes the write append: 5 bytes plus 5 give "first+more".
        readWrite->Seek(0, TSeekOrigin::soEnd);
        readWrite->WriteBuffer("+more", 5);
        // Each write reaches the record at once, before the stream is closed.
        EXPECT_EQ(body->AsString(), "first+more");
    }
    int changes = 0;
    body->OnChange = [&changes](TField&) { ++changes; };
    auto writer = table.CreateBlobStream(*body, bmWrite);
    EXPECT_EQ(body->BlobSize(), 0);  // write mode empties the value
    EXPECT_TRUE(table.Modified());
    writer->WriteBuffer("xy", 2);
    // Emptying the value on opening counts as one change and the write as the second.
    EXPECT_EQ(changes, 2);
    writer.reset();
    // The append and the emptying belong to the same unposted edit, so both are undone.
    table.Cancel();
    EXPECT_EQ(body->AsString(), "first");
}

TEST_F(PeopleTable, BlobFieldsLoadAndSaveFiles) {
    // The process id keeps test runs going on at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("dataset_blob_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string source = (dir / "in.bin").string(), target = (dir / "out.bin").string();
    // The length is given because the data contains a NUL, where a plain C string would end after
    // "a".
    std::string bytes("a\0b\xFF", 4);
    {
        TMemoryStream s(bytes);
        s.SaveToFile(source);
    }
    TField* body = table.FieldByName("body");
    table.Edit();
    body->SetAsString("old");
    // The table is already in edit state, so the error comes from opening the file.
    EXPECT_EQ(errorOf([&] { body->LoadFromFile((dir / "missing").string()); }),
              "Cannot open file \"" + (dir / "missing").string() + "\"");
    EXPECT_EQ(body->AsString(), "old");  // a failed load leaves the value alone
    body->LoadFromFile(source);
    table.Post();
    // Saving only reads the value, so it works after Post has ended the edit.
    body->SaveToFile(target);
    TMemoryStream back;
    back.LoadFromFile(target);
    EXPECT_EQ(back.Bytes(), bytes);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dataset
