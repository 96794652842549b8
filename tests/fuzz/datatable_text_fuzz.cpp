// Data tables in their text form. The first byte picks the table (its place in the load list),
// the rest is the file. A table either fails with a message naming the file and line, or reads;
// a table that reads has a binary copy (written from the values its rows read) that reads to
// the same rows value by value.
#include "datatable_common.h"

void FuzzInit() {}

fuzz::Seeds FuzzSeeds() {
  fuzz::Seeds seeds;
  const auto& tables = fuzz::Tables();
  for (size_t i = 0; i < tables.size(); ++i) {
    std::string text = fuzz::ReadAsset("GameMain/VYQResources/DataTables/Txt/" + tables[i].name + ".txt");
    if (!text.empty()) seeds.push_back({tables[i].name + ".txt", std::string(1, char(i)) + text});
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& kind = fuzz::Tables()[data[0] % fuzz::Tables().size()];
  const std::string_view text = fuzz::Text(data + 1, size - 1);
  const std::string asset = "Assets/GameMain/VYQResources/DataTables/Txt/" + kind.name + ".txt";
  auto table = kind.make();
  try {
    VYQLogic::DataTableHelper::ParseText(*table, asset, text, {});
  } catch (const VYQLogic::DataTableException& e) {
    fuzz::Check(std::string(e.what()).rfind(asset + ":", 0) == 0, "a failure names the file and the line");
    return 0;
  }
  auto rows = fuzz::TextRows(text);
  fuzz::Check(table->Count() == int(rows.size()), "every row of a table that reads is in it");
  if (!kind.record) return 0;
  std::vector<fuzz::RecordedRow> recorded;
  for (auto row : rows) {
    VYQLogic::TextRowReader in(row);
    auto r = kind.record(in);
    fuzz::Check(r.has_value(), "a row of a table that read reads again");
    recorded.push_back(std::move(*r));
  }
  fuzz::CheckBinaryCopy(kind, recorded, table->Count());
  return 0;
}
