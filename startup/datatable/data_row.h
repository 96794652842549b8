// The cell format of the game's data-table rows, in their text and binary forms.
//
// A row class lists its columns once, in file order, against a DataRowReader; the text reader
// walks the cells of one tab-separated line (cell 0 ignored, cell 1 the id), the bytes reader the
// fields of one binary row. Both read the same column list, so the two forms cannot drift apart:
//
//   void VYQEntityInfo::Read(DataRowReader& r) {
//     m_Id = r.Int("Id");
//     r.Remark();                   // cell 2: a remark in the text form, no field in the binary form
//     m_AssetName = r.String("AssetName");
//   }
//
// A cell or field that does not convert throws DataRowException naming the column; the table
// helper adds the file and line and fails the whole table.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/vyq_model_base.h"
#include "framework/base/user_data.h"

namespace VYQLogic {

/// A row that does not parse. what() names the column and the bad cell.
class DataRowException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One column at a time, in file order.
class DataRowReader {
 public:
  virtual ~DataRowReader() = default;
  /// 32-bit signed integer.
  virtual int32_t Int(const char* column) = 0;
  /// 32-bit float.
  virtual float Float(const char* column) = 0;
  virtual bool Bool(const char* column) = 0;
  virtual std::string String(const char* column) = 0;
  /// Pieces split at "," and "|"; an empty piece is an error.
  virtual std::vector<int32_t> IntList(const char* column) = 0;
  /// Pieces split at "," and "|", empty pieces kept.
  virtual std::vector<std::string> StringList(const char* column) = 0;
  /// The remark cell after the id (text form only).
  virtual void Remark() = 0;
};

/// Cell conversions of the text form (also used for the list texts of the binary form).
namespace DataCells {
/// Decimal digits, optional sign, blanks around; false when it is not a 32-bit integer.
bool ToInt(std::string_view cell, int32_t& out);
/// "." decimal point, optional sign, "," group separators, blanks around; no exponent.
bool ToFloat(std::string_view cell, float& out);
/// "True" or "False" in any letter case, blanks around.
bool ToBool(std::string_view cell, bool& out);
/// The cell split at every "," and "|".
std::vector<std::string_view> SplitList(std::string_view cell);
}  // namespace DataCells

/// The cells of one text line.
class TextRowReader : public DataRowReader {
 public:
  explicit TextRowReader(std::string_view line);
  int32_t Int(const char* column) override;
  float Float(const char* column) override;
  bool Bool(const char* column) override;
  std::string String(const char* column) override;
  std::vector<int32_t> IntList(const char* column) override;
  std::vector<std::string> StringList(const char* column) override;
  void Remark() override { Next("remark"); }

 private:
  std::string_view Next(const char* column);
  [[noreturn]] void Bad(const char* column, std::string_view cell, const char* kind) const;
  std::vector<std::string_view> cells_;
  size_t next_ = 1;  // cell 0 is never read
};

/// The fields of one binary row, bounds-checked.
class BytesRowReader : public DataRowReader {
 public:
  explicit BytesRowReader(std::span<const uint8_t> row) : row_(row) {}
  int32_t Int(const char* column) override;
  float Float(const char* column) override;
  bool Bool(const char* column) override;
  std::string String(const char* column) override;
  std::vector<int32_t> IntList(const char* column) override;
  std::vector<std::string> StringList(const char* column) override;
  void Remark() override {}

 private:
  uint32_t Read7Bit(const char* column);
  [[noreturn]] void Bad(const char* column, size_t at, const std::string& why) const;
  std::span<const uint8_t> row_;
  size_t pos_ = 0;
};

/// 7-bit encoding of the binary form: 7 bits a byte, least significant group first, bit 7 set on
/// every byte but the last; at most 5 bytes.
namespace SevenBitEncoding {
void AppendInt(std::vector<uint8_t>& out, int32_t value);
void AppendString(std::vector<uint8_t>& out, std::string_view text);
void AppendFloat(std::vector<uint8_t>& out, float value);
void AppendBool(std::vector<uint8_t>& out, bool value);
/// A whole row: its length, then its bytes.
void AppendRow(std::vector<uint8_t>& out, std::span<const uint8_t> row);
}  // namespace SevenBitEncoding

/// Base of the game's row classes: both parse forms go through D::Read(DataRowReader&). The
/// parsers never answer false; a bad row throws DataRowException.
template <class D>
class DataRow : public VYQModelBase {
 public:
  bool ParseDataRow(std::string_view rowText, const fw::UserData&) override {
    TextRowReader r(rowText);
    static_cast<D*>(this)->Read(r);
    return true;
  }
  bool ParseDataRow(std::span<const uint8_t> rowBytes, const fw::UserData&) override {
    BytesRowReader r(rowBytes);
    static_cast<D*>(this)->Read(r);
    return true;
  }
};

}  // namespace VYQLogic
