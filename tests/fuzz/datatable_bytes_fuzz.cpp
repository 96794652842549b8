// Data tables in their binary form. The first byte picks the table, the rest is the file. A
// table either fails with a message naming the row and byte, or reads; the values its rows read
// write a file that reads to the same values and bytes again (the form's fixed point).
#include "datatable_common.h"

void FuzzInit() {}

fuzz::Seeds FuzzSeeds() {
  // The shipped text tables in their binary form.
  fuzz::Seeds seeds;
  const auto& tables = fuzz::Tables();
  for (size_t i = 0; i < tables.size(); ++i) {
    if (!tables[i].record) continue;
    std::string text = fuzz::ReadAsset("GameMain/VYQResources/DataTables/Txt/" + tables[i].name + ".txt");
    std::vector<uint8_t> file;
    bool ok = true;
    for (auto row : fuzz::TextRows(text)) {
      VYQLogic::TextRowReader in(row);
      auto r = tables[i].record(in);
      if (!r) ok = false;
      else VYQLogic::SevenBitEncoding::AppendRow(file, r->bytes);
    }
    if (ok && !file.empty())
      seeds.push_back({tables[i].name + ".bytes", std::string(1, char(i)) + std::string(file.begin(), file.end())});
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& kind = fuzz::Tables()[data[0] % fuzz::Tables().size()];
  const std::string_view bytes = fuzz::Text(data + 1, size - 1);
  const std::string asset = "Assets/GameMain/VYQResources/DataTables/Bytes/" + kind.name + ".bytes";
  auto table = kind.make();
  try {
    VYQLogic::DataTableHelper::ParseBytes(*table, asset, bytes, {});
  } catch (const VYQLogic::DataTableException& e) {
    fuzz::Check(std::string(e.what()).rfind(asset + ":row ", 0) == 0, "a failure names the file and the row");
    return 0;
  }
  auto rows = fuzz::BytesRows(bytes);
  fuzz::Check(table->Count() == int(rows.size()), "every row of a table that reads is in it");
  if (!kind.record) return 0;
  std::vector<fuzz::RecordedRow> recorded;
  for (auto row : rows) {
    VYQLogic::BytesRowReader in(row);
    auto r = kind.record(in);
    fuzz::Check(r.has_value(), "a row of a table that read reads again");
    recorded.push_back(std::move(*r));
  }
  fuzz::CheckBinaryCopy(kind, recorded, table->Count());
  return 0;
}
