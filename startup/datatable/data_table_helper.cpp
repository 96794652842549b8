/*
 * Cuts the contents of a data-table file into rows and hands each one to the table, choosing the
 * text or binary splitter by the asset name's ending. Both splitters go through Add, which turns a
 * row's exception or refusal into a DataTableException carrying the asset and the row's position.
 * Rows added before a failing one have already been handed to the table when the exception leaves.
 */
#include "startup/datatable/data_table_helper.h"

#include <span>

#include "startup/datatable/data_row.h"

namespace VYQLogic {

namespace {
// The size test comes first because the subtraction is unsigned and would wrap for a name shorter
// than the tail.
bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

[[noreturn]] void Fail(const std::string& asset, const std::string& where, const std::string& why) {
  throw DataTableException(asset + ":" + where + ": " + why);
}

// Adds one row; a bad cell or a refused row fails the table.
template <class Row>
void Add(fw::DataTableBase& table, const std::string& asset, const std::string& where, Row row,
         const fw::UserData& userData) {
  bool added;
  try {
    added = table.AddDataRow(row, userData);
  } catch (const std::exception& e) {
    Fail(asset, where, e.what());
  }
  // Stands outside the try block, since the handler there would catch this exception too and
  // prefix the asset and position twice.
  if (!added) Fail(asset, where, "the row was refused (it does not parse, or its id is already in the table)");
}
}  // namespace

bool DataTableHelper::ParseData(fw::DataTableBase& table, const std::string& assetName, std::string_view data,
                                   const fw::UserData& userData) {
  if (EndsWith(assetName, ".bytes")) ParseBytes(table, assetName, data, userData);
  else ParseText(table, assetName, data, userData);
  return true;
}

void DataTableHelper::ParseText(fw::DataTableBase& table, const std::string& assetName, std::string_view data,
                                   const fw::UserData& userData) {
  // Editors like to start UTF-8 files with a byte-order mark; it is not part of the first line.
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  size_t pos = 0;
  int lineNumber = 0;
  while (pos < data.size()) {
    size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(pos, end - pos);
    // Counts skipped lines too, so the reported number matches an editor's.
    ++lineNumber;
    pos = end;
    // CR LF is stepped over as one ending; taken singly, its LF would count as an extra empty
    // line.
    if (pos < data.size()) pos += (data[pos] == '\r' && pos + 1 < data.size() && data[pos + 1] == '\n') ? 2 : 1;
    if (line.empty() || line.front() == '#') continue;
    Add(table, assetName, std::to_string(lineNumber), line, userData);
  }
}

void DataTableHelper::ParseBytes(fw::DataTableBase& table, const std::string& assetName, std::string_view data,
                                    const fw::UserData& userData) {
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  size_t n = data.size(), pos = 0;
  int rowNumber = 0;
  while (pos < n) {
    ++rowNumber;
    std::string where = "row " + std::to_string(rowNumber) + " (byte " + std::to_string(pos) + ")";
    uint32_t length = 0;
    // Low group first: bytes AC 02 give 0x2C + (2 << 7) = 300.
    for (int i = 0;; ++i) {
      if (i == 5) Fail(assetName, where, "the row length runs past 5 bytes");
      if (pos >= n) Fail(assetName, where, "the file ends inside a row length");
      uint8_t b = p[pos++];
      length |= uint32_t(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    // pos is at most n here, so the subtraction cannot wrap.
    if (length > n - pos)
      Fail(assetName, where,
           "a row of " + std::to_string(length) + " bytes runs past the file's end (" + std::to_string(n - pos) +
               " left)");
    Add(table, assetName, where, std::span<const uint8_t>(p + pos, length), userData);
    pos += length;
  }
}

}  // namespace VYQLogic
