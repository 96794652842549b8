/*
 * Reads table rows from two forms, a line of text cells and a packed byte row, through readers
 * with matching typed calls. Each call consumes the next value, so columns must be asked for in
 * the order they were written. The first value that does not fit throws a DataRowException naming
 * the column and its place. Lists are plain text in both forms and share the same splitting code.
 * The append functions at the end write the byte layout that the byte reader takes apart.
 */
#include "startup/datatable/data_row.h"

#include <cstring>

#include "core/data/vyq_data_table_extension.h"
#include "core/math/number_text.h"

namespace VYQLogic {

namespace {
constexpr NumberStyles kFloatStyles = NumberStyles::AllowLeadingWhite | NumberStyles::AllowTrailingWhite |
                                         NumberStyles::AllowLeadingSign | NumberStyles::AllowDecimalPoint |
                                         NumberStyles::AllowThousands;

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds only the ASCII letters, so the result does not depend on the locale; other bytes must
// match exactly.
bool EqualsNoCase(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Cell texts in messages stay short: a damaged file may hold anything.
std::string Quote(std::string_view cell) {
  constexpr size_t kMax = 40;
  std::string s(cell.substr(0, kMax));
  if (cell.size() > kMax) s += "...";
  return "'" + s + "'";
}

// Converts the pieces of a list text; `where` describes the column for the message.
template <class Fail>
std::vector<int32_t> ToIntList(std::string_view text, Fail&& fail) {
  std::vector<int32_t> out;
  for (std::string_view piece : DataCells::SplitList(text)) {
    int32_t v = 0;
    // Both callers pass a fail that throws. One that returned would let a 0 into the list in place
    // of the bad piece.
    if (!DataCells::ToInt(piece, v)) fail(piece);
    out.push_back(v);
  }
  return out;
}

// The pieces are copied into owned strings because the split only gives views, and the byte reader
// passes in a temporary text.
std::vector<std::string> ToStringList(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view piece : DataCells::SplitList(text)) out.emplace_back(piece);
  return out;
}
}  // namespace

// ---- cells ------------------------------------------------------------------------------------------

namespace DataCells {

bool ToInt(std::string_view cell, int32_t& out) {
  return NumberText::TryParseInt32(cell, NumberStyles::Integer, out);
}

bool ToFloat(std::string_view cell, float& out) {
  // The number parser also knows the names of infinity and NaN; a table never means those.
  std::string_view t = TrimBlanks(cell);
  if (t.empty()) return false;
  // This also refuses exponents: "1e5" stops at the e, while "-1,000.5" goes on to the parser.
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '+' || c == '-')) return false;
  return NumberText::TryParseFloat(cell, kFloatStyles, out);
}

bool ToBool(std::string_view cell, bool& out) {
  // Words alone count, in any case and with blanks around them: " TRUE " is true, while "1" is
  // refused and leaves out untouched.
  std::string_view t = TrimBlanks(cell);
  if (EqualsNoCase(t, "true")) {
    out = true;
    return true;
  }
  if (EqualsNoCase(t, "false")) {
    out = false;
    return true;
  }
  return false;
}

// Commas and bars both separate, and empty pieces are kept: "1,2|3" gives three pieces, "1," gives
// "1" and an empty one, and an empty cell gives one empty piece, not none. The views point into
// the cell, so its text must outlive them.
std::vector<std::string_view> SplitList(std::string_view cell) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t cut = cell.find_first_of(",|", start);
    pieces.push_back(cell.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return pieces;
}

}  // namespace DataCells

// ---- text form ------------------------------------------------------------------------------------------

TextRowReader::TextRowReader(std::string_view line) : cells_(DataTableCells::SplitRow(line)) {}

std::string_view TextRowReader::Next(const char* column) {
  if (next_ >= cells_.size())
    throw DataRowException("too few cells: " + std::string(column) + " is cell " + std::to_string(next_) +
                              " but the line has " + std::to_string(cells_.size()));
  return cells_[next_++];
}

// Next has already stepped past the cell, so its zero-based index is next_ - 1.
void TextRowReader::Bad(const char* column, std::string_view cell, const char* kind) const {
  throw DataRowException("cell " + std::to_string(next_ - 1) + " (" + column + ") " + Quote(cell) + " is not " +
                            kind);
}

int32_t TextRowReader::Int(const char* column) {
  std::string_view cell = Next(column);
  int32_t v = 0;
  if (!DataCells::ToInt(cell, v)) Bad(column, cell, "an integer");
  return v;
}

float TextRowReader::Float(const char* column) {
  std::string_view cell = Next(column);
  float v = 0;
  if (!DataCells::ToFloat(cell, v)) Bad(column, cell, "a number");
  return v;
}

bool TextRowReader::Bool(const char* column) {
  std::string_view cell = Next(column);
  bool v = false;
  if (!DataCells::ToBool(cell, v)) Bad(column, cell, "True or False");
  return v;
}

std::string TextRowReader::String(const char* column) { return std::string(Next(column)); }

std::vector<int32_t> TextRowReader::IntList(const char* column) {
  std::string_view cell = Next(column);
  return ToIntList(cell, [&](std::string_view piece) {
    throw DataRowException("cell " + std::to_string(next_ - 1) + " (" + column + ") " + Quote(cell) +
                              ": piece " + Quote(piece) + " is not an integer");
  });
}

std::vector<std::string> TextRowReader::StringList(const char* column) { return ToStringList(Next(column)); }

// ---- binary form -------------------------------------------------------------------------------------------

void BytesRowReader::Bad(const char* column, size_t at, const std::string& why) const {
  // Callers pass the offset where the field began, which for a text or a list is its length prefix
  // and not the byte where reading stopped.
  throw DataRowException("field " + std::string(column) + " at byte " + std::to_string(at) + ": " + why);
}

// Seven bits come per byte, lowest group first, and a set top bit means more follow. The bytes AC
// 02 give 0x2C plus 2 shifted left by 7, that is 44 + 256 = 300.
uint32_t BytesRowReader::Read7Bit(const char* column) {
  size_t start = pos_;
  uint32_t value = 0;
  for (int i = 0; i < 5; ++i) {
    if (pos_ >= row_.size()) Bad(column, start, "the row ends inside a 7-bit number");
    uint8_t b = row_[pos_++];
    value |= uint32_t(b & 0x7f) << (7 * i);  // the fifth byte's bits above 32 are dropped
    if (!(b & 0x80)) return value;
  }
  // Bad throws, which is why no return follows.
  Bad(column, start, "a 7-bit number runs past 5 bytes");
}

// Negative numbers travel as their unsigned bit pattern, so -1 takes all five bytes: FF FF FF FF
// 0F.
int32_t BytesRowReader::Int(const char* column) { return int32_t(Read7Bit(column)); }

float BytesRowReader::Float(const char* column) {
  // The subtraction cannot wrap, because each read checks the bytes left before it moves pos_,
  // which therefore never passes the row's size.
  if (row_.size() - pos_ < 4) Bad(column, pos_, "the row ends inside a float");
  // Built byte by byte, lowest first, so the host's byte order does not matter: 00 00 80 3F
  // becomes 0x3F800000, which is 1.0.
  uint32_t bits = uint32_t(row_[pos_]) | uint32_t(row_[pos_ + 1]) << 8 | uint32_t(row_[pos_ + 2]) << 16 |
                  uint32_t(row_[pos_ + 3]) << 24;
  pos_ += 4;
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

bool BytesRowReader::Bool(const char* column) {
  if (pos_ >= row_.size()) Bad(column, pos_, "the row ends before a boolean");
  return row_[pos_++] != 0;
}

std::string BytesRowReader::String(const char* column) {
  size_t start = pos_;
  uint32_t n = Read7Bit(column);
  // Compared with the bytes left instead of adding n to pos_, so a huge length cannot overflow the
  // check. A negative length reads as a huge one and is refused here.
  if (n > row_.size() - pos_)
    Bad(column, start, "a text of " + std::to_string(n) + " bytes runs past the row's end (" +
                    std::to_string(row_.size() - pos_) + " left)");
  std::string s(reinterpret_cast<const char*>(row_.data() + pos_), n);
  pos_ += n;
  return s;
}

std::vector<int32_t> BytesRowReader::IntList(const char* column) {
  size_t start = pos_;
  std::string text = String(column);
  return ToIntList(text, [&](std::string_view piece) {
    Bad(column, start, "list " + Quote(text) + ": piece " + Quote(piece) + " is not an integer");
  });
}

std::vector<std::string> BytesRowReader::StringList(const char* column) { return ToStringList(String(column)); }

// ---- encoding -------------------------------------------------------------------------------------------------

namespace SevenBitEncoding {

// The inverse of Read7Bit: 300 is written as AC 02. Working on the unsigned value lets the shifts
// bring a negative number down to zero, so the loop ends after at most five bytes.
void AppendInt(std::vector<uint8_t>& out, int32_t value) {
  uint32_t v = uint32_t(value);
  while (v >= 0x80) {
    out.push_back(uint8_t(v | 0x80));
    v >>= 7;
  }
  out.push_back(uint8_t(v));
}

// The prefix counts bytes, not characters, as the reader expects.
void AppendString(std::vector<uint8_t>& out, std::string_view text) {
  AppendInt(out, int32_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

void AppendFloat(std::vector<uint8_t>& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Lowest byte first, the order in which BytesRowReader::Float puts them together.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(bits >> (8 * i)));
}

void AppendBool(std::vector<uint8_t>& out, bool value) { out.push_back(value ? 1 : 0); }

// The length in front lets a reader find the row's end without knowing its columns; an empty row
// is a single 0 byte.
void AppendRow(std::vector<uint8_t>& out, std::span<const uint8_t> row) {
  AppendInt(out, int32_t(row.size()));
  out.insert(out.end(), row.begin(), row.end());
}

}  // namespace SevenBitEncoding

}  // namespace VYQLogic
