// Shared by the two data-table targets: every table of the game by its index in the load list,
// and a reader that records the values a row class reads and writes them in the binary form,
// so a text row and its binary copy can be compared value by value.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/datatable/data_table.h"
#include "fuzz_support.h"
#include "startup/datatable/data_row.h"
#include "startup/datatable/data_table_helper.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_form_sound_tables.h"
#include "startup/datatable/vyq_ladder_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/images/vyq_image_records.h"

namespace fuzz {

/// Forwards to a reader and records each value, in the binary form and as a log line.
class RecordingReader : public VYQLogic::DataRowReader {
 public:
  explicit RecordingReader(VYQLogic::DataRowReader& in) : in_(in) {}
  std::vector<uint8_t> bytes;
  std::vector<std::string> values;

  int32_t Int(const char* c) override {
    int32_t v = in_.Int(c);
    VYQLogic::SevenBitEncoding::AppendInt(bytes, v);
    values.push_back("i" + std::to_string(v));
    return v;
  }
  float Float(const char* c) override {
    float v = in_.Float(c);
    VYQLogic::SevenBitEncoding::AppendFloat(bytes, v);
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    values.push_back("f" + std::to_string(bits));
    return v;
  }
  bool Bool(const char* c) override {
    bool v = in_.Bool(c);
    VYQLogic::SevenBitEncoding::AppendBool(bytes, v);
    values.push_back(v ? "b1" : "b0");
    return v;
  }
  std::string String(const char* c) override {
    std::string v = in_.String(c);
    VYQLogic::SevenBitEncoding::AppendString(bytes, v);
    values.push_back("s" + v);
    return v;
  }
  std::vector<int32_t> IntList(const char* c) override {
    auto v = in_.IntList(c);
    std::string text;
    for (size_t k = 0; k < v.size(); ++k) text += (k ? "," : "") + std::to_string(v[k]);
    VYQLogic::SevenBitEncoding::AppendString(bytes, text);
    values.push_back("I" + text);
    return v;
  }
  std::vector<std::string> StringList(const char* c) override {
    auto v = in_.StringList(c);
    std::string text;
    for (size_t k = 0; k < v.size(); ++k) text += (k ? "," : "") + v[k];
    VYQLogic::SevenBitEncoding::AppendString(bytes, text);
    values.push_back("S" + std::to_string(v.size()) + ":" + text);
    return v;
  }
  void Remark() override { in_.Remark(); }

 private:
  VYQLogic::DataRowReader& in_;
};

/// One row read through a recorder: its values and binary form, or none when it does not read.
struct RecordedRow {
  std::vector<uint8_t> bytes;
  std::vector<std::string> values;
};

/// What the targets need of one table.
struct TableKind {
  std::string name;
  /// A new empty table of the row class.
  std::function<std::unique_ptr<fw::DataTableBase>()> make;
  /// Reads one row through a recorder (text or binary form); null when the row class reads its
  /// columns some other way.
  std::function<std::optional<RecordedRow>(VYQLogic::DataRowReader&)> record;
};

template <class T>
TableKind Kind(std::string name) {
  TableKind k;
  k.name = name;
  k.make = [name] { return std::make_unique<fw::DataTable<T>>("VYQLogic.VYQ" + name, ""); };
  if constexpr (requires(T t, VYQLogic::DataRowReader& r) { t.Read(r); }) {
    k.record = [](VYQLogic::DataRowReader& in) -> std::optional<RecordedRow> {
      RecordingReader rec(in);
      T row;
      try {
        row.Read(rec);
      } catch (const VYQLogic::DataRowException&) {
        return std::nullopt;
      }
      return RecordedRow{std::move(rec.bytes), std::move(rec.values)};
    };
  }
  return k;
}

/// Every table of the load list that has a row class, in list order.
inline const std::vector<TableKind>& Tables() {
  using namespace VYQLogic;
  static const std::vector<TableKind> tables = {
      Kind<VYQAdsInfo>("AdsInfo"),           Kind<VYQCommonInfo>("CommonInfo"),
      Kind<VYQDailySigninInfo>("DailySigninInfo"), Kind<VYQEntityInfo>("EntityInfo"),
      Kind<VYQGameElementInfo>("GameElementInfo"), Kind<VYQGameLevelInfo>("GameLevelInfo"),
      Kind<VYQGoldStepInfo>("GoldStepInfo"), Kind<VYQGoldStepPayInfo>("GoldStepPayInfo"),
      Kind<VYQGuideInfo>("GuideInfo"),       Kind<::VYQImageInfo>("ImageInfo"),
      Kind<VYQImageRewardInfo>("ImageRewardInfo"), Kind<VYQLanguageInfo>("LanguageInfo"),
      Kind<VYQLongCollect>("LongCollect"),   Kind<VYQMapLevelInfo>("MapLevelInfo"),
      Kind<VYQPackSupriseInfo>("PackSupriseInfo"), Kind<VYQPropInfo>("PropInfo"),
      Kind<VYQRewardInfo>("RewardInfo"),     Kind<VYQSceneInfo>("SceneInfo"),
      Kind<VYQShopInfo>("ShopInfo"),         Kind<VYQSoundInfo>("SoundInfo"),
      Kind<VYQStepInfo>("StepInfo"),         Kind<VYQStepVideoInfo>("StepVideoInfo"),
      Kind<VYQUIFormInfo>("UIFormInfo"),     Kind<VYQUnlockInfo>("UnlockInfo"),
      Kind<VYQVideoInfo>("VideoInfo"),       Kind<VYQVIPInfo>("VIPInfo"),
  };
  return tables;
}

/// The rows of a text table as the helper splits them.
inline std::vector<std::string_view> TextRows(std::string_view data) {
  if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
  std::vector<std::string_view> rows;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(pos, end - pos);
    pos = end;
    if (pos < data.size()) pos += (data[pos] == '\r' && pos + 1 < data.size() && data[pos + 1] == '\n') ? 2 : 1;
    if (!line.empty() && line.front() != '#') rows.push_back(line);
  }
  return rows;
}

/// The rows of a binary table (the file must have read).
inline std::vector<std::span<const uint8_t>> BytesRows(std::string_view data) {
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  std::vector<std::span<const uint8_t>> rows;
  size_t pos = 0;
  while (pos < data.size()) {
    uint32_t length = 0;
    for (int i = 0; i < 5; ++i) {
      uint8_t b = p[pos++];
      length |= uint32_t(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    rows.emplace_back(p + pos, length);
    pos += length;
  }
  return rows;
}

/// Reads the binary table again and checks that every row reads the given values and bytes.
inline void CheckBinaryCopy(const TableKind& kind, const std::vector<RecordedRow>& expected, int count) {
  std::vector<uint8_t> file;
  for (auto& r : expected) VYQLogic::SevenBitEncoding::AppendRow(file, r.bytes);
  const std::string_view data(reinterpret_cast<const char*>(file.data()), file.size());
  auto table = kind.make();
  try {
    VYQLogic::DataTableHelper::ParseBytes(*table, kind.name + ".bytes", data, {});
  } catch (const VYQLogic::DataTableException& e) {
    Fail(std::string("the binary copy of a table that read does not read: ") + e.what());
  }
  Check(table->Count() == count, "the binary copy has every row");
  auto rows = BytesRows(data);
  Check(rows.size() == expected.size(), "the binary copy has as many rows as written");
  for (size_t i = 0; i < rows.size(); ++i) {
    VYQLogic::BytesRowReader in(rows[i]);
    auto again = kind.record(in);
    Check(again.has_value(), "a binary row that was written reads");
    Check(again->values == expected[i].values, "a binary row reads the values of its source row");
    Check(again->bytes == expected[i].bytes, "a binary row writes the same bytes again");
  }
}

}  // namespace fuzz
