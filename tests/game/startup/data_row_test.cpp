// Data-table rows: the cell conversions of the text form, rows read column by column, and the
// 7-bit binary form with every read checked against the row's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/datatable/data_row.h"

using namespace VYQLogic;

namespace {

// Taking ints lets the cases write hex values without a cast; each is cut to its low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<uint8_t> v;
  for (int x : b) v.push_back(uint8_t(x));
  return v;
}

}  // namespace

TEST(DataTableCells, TextCellsConvertByColumnType) {
  // Blanks around the number and a leading sign are accepted. 2147483648 is one past the largest
  // int32 and is refused, not wrapped.
  struct IntCase {
    const char* cell;
    bool ok;
    int32_t value;
  } ints[] = {{"12", true, 12},           {" -3 ", true, -3},         {"+4", true, 4},
              {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"1.5", false, 0},
              {"", false, 0},             {"1 2", false, 0},          {"0x10", false, 0}};
  for (const IntCase& c : ints) {
    int32_t v = 0;
    EXPECT_EQ(DataCells::ToInt(c.cell, v), c.ok) << c.cell;
    // After a refused cell the output value is left unchecked, so these tests promise nothing
    // about it.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.cell;
    }
  }
  // A comma is a group separator and is dropped wherever it stands: "1,234.5" gives 1234.5, and
  // "1,5" gives 15, not 1.5. Exponents and the names of special values are refused.
  struct FloatCase {
    const char* cell;
    bool ok;
    float value;
  } floats[] = {{"0.25", true, 0.25f}, {" -1.5 ", true, -1.5f}, {"1,234.5", true, 1234.5f}, {"7", true, 7},
                {"1e3", false, 0},     {"1,5", true, 15},       {"Infinity", false, 0},    {"NaN", false, 0},
                {"", false, 0},        {"abc", false, 0}};
  for (const FloatCase& c : floats) {
    float v = 0;
    EXPECT_EQ(DataCells::ToFloat(c.cell, v), c.ok) << c.cell;
    if (c.ok) {
      EXPECT_FLOAT_EQ(v, c.value) << c.cell;
    }
  }
  // Only the words count, in any letter case and with blanks around them; numbers such as "1" are
  // refused.
  struct BoolCase {
    const char* cell;
    bool ok, value;
  } bools[] = {{"True", true, true},  {"FALSE", true, false}, {" true ", true, true},
               {"1", false, false},   {"yes", false, false},  {"", false, false}};
  for (const BoolCase& c : bools) {
    bool v = false;
    EXPECT_EQ(DataCells::ToBool(c.cell, v), c.ok) << c.cell;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.cell;
    }
  }
}

TEST(DataTableCells, TextRowsReadTheirColumnsInOrder) {
  // Cell 0 ignored, quotes trimmed from cell ends only, commas kept in strings, lists split at
  // "," and "|", empty list pieces kept for strings.
  TextRowReader r("junk\t\"12\"\tremark\t\"a, \"b\" c\"\t1|2,3\ta,,b\tTrue\t2.5\textra");
  // Each call takes the next cell, so the calls must follow the column order. The name passed in
  // does not choose the column; it appears in the error text, as in "cell 1 (Id)". The last cell,
  // "extra", is never read and causes no error.
  EXPECT_EQ(r.Int("Id"), 12);
  r.Remark();
  EXPECT_EQ(r.String("Name"), "a, \"b\" c");
  EXPECT_EQ(r.IntList("Ints"), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(r.StringList("Texts"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(r.Bool("Flag"));
  EXPECT_FLOAT_EQ(r.Float("Value"), 2.5f);

  struct Bad {
    const char* line;
    const char* message;
  } bad[] = {
      {"\t4\t1,,2", "piece '' is not an integer"},
      {"\t4\t", "piece '' is not an integer"},  // an empty list cell is one empty piece
      {"\t4", "too few cells"},
      {"   ", "too few cells"},                 // a line of blanks has no id cell
      {"\tx\t1", "cell 1 (Id) 'x' is not an integer"},
  };
  for (const Bad& b : bad) {
    // Both reads share one try block, because some lines fail on the id and others only on the
    // list. "\t4" yields the id 4 and then has no cell left.
    TextRowReader row(b.line);
    try {
      row.Int("Id");
      row.IntList("Ints");
      ADD_FAILURE() << "no error for '" << b.line << "'";
    } catch (const DataRowException& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
  }
}

TEST(DataTableCells, SevenBitFieldsOfTheBinaryForm) {
  // Seven bits go into each byte, lowest first, and the top bit says that more follow. For 300 the
  // low seven bits are 44 (0x2C), written as 0xAC, and 300 >> 7 = 2 is the last byte. Negative
  // numbers are written as their unsigned 32 bits, so -1 takes five bytes, the last holding the
  // remaining four bits, 0x0F.
  struct Case {
    int32_t value;
    std::vector<uint8_t> bytes;
  } cases[] = {{-1, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
               {300, Bytes({0xAC, 0x02})},
               {0, Bytes({0x00})},
               {127, Bytes({0x7F})},
               {128, Bytes({0x80, 0x01})},
               {INT32_MIN, Bytes({0x80, 0x80, 0x80, 0x80, 0x08})}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    SevenBitEncoding::AppendInt(out, c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
    BytesRowReader r(out);
    EXPECT_EQ(r.Int("v"), c.value);
  }
  std::vector<uint8_t> ab;
  SevenBitEncoding::AppendString(ab, "ab");
  // The length in bytes comes first, itself a 7-bit number, and then the characters with no end
  // mark.
  EXPECT_EQ(ab, Bytes({0x02, 0x61, 0x62}));

  // One row of every field type, read back in order.
  std::vector<uint8_t> row;
  SevenBitEncoding::AppendInt(row, 9);
  SevenBitEncoding::AppendFloat(row, -2.75f);
  SevenBitEncoding::AppendBool(row, true);
  row.push_back(7);  // any non-zero byte is true
  // Lists have no binary form of their own: they are stored as one text and split at the same
  // separators as in the text form.
  SevenBitEncoding::AppendString(row, "1|2,3");
  SevenBitEncoding::AppendString(row, "x,,y");
  BytesRowReader r(row);
  EXPECT_EQ(r.Int("Id"), 9);
  r.Remark();  // the remark has no field
  EXPECT_FLOAT_EQ(r.Float("F"), -2.75f);
  EXPECT_TRUE(r.Bool("B"));
  EXPECT_TRUE(r.Bool("B2"));
  EXPECT_EQ(r.IntList("L"), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(r.StringList("S"), (std::vector<std::string>{"x", "", "y"}));

  // Every read is bounds-checked against the row, never past it.
  enum Kind { Int, Text, Real, Flag };
  // Each case is a row cut short or wrongly encoded. The text length 5 has one byte left after it,
  // and the five-byte length decodes to -1, which must be refused as well and not pass a check for
  // "too long" alone.
  struct Bad {
    Kind kind;
    std::vector<uint8_t> bytes;
    const char* message;
  } bad[] = {{Int, Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "at byte 0: a 7-bit number runs past 5 bytes"},
             {Int, Bytes({0x80}), "ends inside a 7-bit number"},
             {Int, Bytes({}), "ends inside a 7-bit number"},
             {Text, Bytes({0x05, 0x61}), "a text of 5 bytes runs past the row's end (1 left)"},
             {Text, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "runs past the row's end"},  // a length of -1
             {Real, Bytes({0x01, 0x02}), "ends inside a float"},
             {Flag, Bytes({}), "ends before a boolean"}};
  for (const Bad& b : bad) {
    BytesRowReader br(b.bytes);
    try {
      // The kind selects the one read that has to throw; if it returns, the line after the switch
      // reports the failure.
      switch (b.kind) {
        case Int: br.Int("I"); break;
        case Text: br.String("S"); break;
        case Real: br.Float("F"); break;
        case Flag: br.Bool("B"); break;
      }
      ADD_FAILURE() << b.message;
    } catch (const DataRowException& e) {
      EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
    }
  }
}
