// The game's reader of data-table files, installed into the framework's data-table component.
//
// Text files (".txt"): lines end at CR, LF or CR LF; empty lines and lines starting with "#" are
// skipped; every other line is one row (a line of blanks is a row, and fails). Binary files
// (".bytes"): a sequence of rows, each a 7-bit encoded length and that many bytes; the next row
// starts after the length, whatever the row parser read.
//
// The first row that fails fails the table: the error names the file and the line (text) or the
// row number and byte offset (binary), and reaches the data-table failure event.
#pragma once

#include <string>
#include <string_view>

#include "framework/datatable/data_table_component.h"

namespace VYQLogic {

/// Thrown for a table that does not read; what() is "<asset>:<line>: <reason>".
class DataTableException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataTableHelper : public fw::IDataTableHelper {
 public:
  /// Adds every row of the file to the table; throws DataTableException at the first bad row.
  bool ParseData(fw::DataTableBase& table, const std::string& assetName, std::string_view data,
                 const fw::UserData& userData) override;

  static void ParseText(fw::DataTableBase& table, const std::string& assetName, std::string_view data,
                        const fw::UserData& userData);
  static void ParseBytes(fw::DataTableBase& table, const std::string& assetName, std::string_view data,
                         const fw::UserData& userData);
};

}  // namespace VYQLogic
