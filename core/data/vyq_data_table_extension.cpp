/*
 * Starts data-table loads and turns table text into values. Loader::Load builds a row class name
 * from the configured prefix and the table name, checks that the class is registered and hands the
 * request to the data-table component; a request it turns down is answered through the callback
 * and a failure event. Visiting rows needs a function added earlier with AddIterator for that row
 * type. The cell helpers cut a line into cells and parse comma-separated numbers, logging text
 * that does not fit and returning a fallback value.
 */
#include "core/data/vyq_data_table_extension.h"

#include <unordered_map>

#include "core/config/vyq_config_component.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/math/number_text.h"
#include "engine/core/log.h"
#include "framework/datatable/data_table_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"

namespace DataTableDetail {
namespace {
// The map is made on the first call, so AddIterator also works from static initialisers, whatever
// order they run in.
std::unordered_map<std::type_index, std::function<void(const fw::DataTableBase&, const RowVisitor&)>>& Iterators() {
  static std::unordered_map<std::type_index, std::function<void(const fw::DataTableBase&, const RowVisitor&)>> it;
  return it;
}

// The row class name without an assembly part ("VYQLogic.VYQShopInfo, VYQLogic").
std::string WithoutAssembly(const std::string& name) {
  size_t comma = name.find(',');
  return comma == std::string::npos ? name : name.substr(0, comma);
}
}  // namespace

// Fills the prefix once and then keeps it, so later configuration changes are not seen. On failure
// it stays empty and the next call tries again. "VYQLogic" and "VYQ" give "VYQLogic.VYQ".
bool EnsurePrefix(std::string& prefix) {
  if (!prefix.empty()) return true;
  VYQConfigComponent* config = VYQGameEntryBase::VYQConfig();
  if (!config) return false;
  std::string ns = config->CustomStr("CustomNameSpace"), file = config->CustomStr("CustomFilePrefix");
  if (ns.empty() || file.empty()) return false;
  prefix = ns + "." + file;
  return true;
}

void AddIterator(std::type_index rowType, std::function<void(const fw::DataTableBase&, const RowVisitor&)> it) {
  // A second registration for the same row type replaces the first.
  Iterators()[rowType] = std::move(it);
}

void ForEachRow(const fw::DataTableBase& table, const RowVisitor& visit) {
  // The match is on the exact row type; a function registered for a base class is not found for a
  // derived one.
  auto it = Iterators().find(std::type_index(table.rowType()));
  if (it == Iterators().end()) {
    VYQDebug::Error("DataTableExtension: rows of table '" + table.fullName() + "' can not be visited (row class not registered)");
    return;
  }
  it->second(table, visit);
}

void Loader::Load(fw::DataTableComponent* component, const std::string& tableName, const std::string& assetPath,
                  const fw::UserData& userData, const std::string* assemblyName, const fw::ReadDone& done) const {
  auto warn = [this](const std::string& text) {
    if (framework) eng::Log::Warning(text);
    else VYQDebug::LogW(text);
  };
  // No table will be made: answer the request anyway, so whoever waits for it hears of it.
  auto fail = [&](const std::string& error) {
    // The callback runs before the event is fired, so direct callers hear of the failure ahead of
    // event listeners.
    if (done) done(false, error);
    fw::FireEvent(component, fw::LoadDataTableFailureEventArgs::Create(assetPath, error, userData));
  };

  if (!EnsurePrefix(prefix)) {
    VYQDebug::Error("DataTableExtension: the configuration names no data-row namespace and prefix yet");
    fail("Data row class prefix is not configured.");
    return;
  }
  if (tableName.empty()) {
    warn("Data table name is invalid.");
    fail("Data table name is invalid.");
    return;
  }
  std::vector<std::string> parts;
  // Cuts the name at every '_' and keeps empty pieces, so parts[0] always exists. "ShopInfo_A"
  // gives "ShopInfo" and "A"; "A_B_C" gives three parts and is refused below.
  for (size_t start = 0;;) {
    size_t cut = tableName.find('_', start);
    parts.push_back(tableName.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  if (parts.size() >= 3) {
    warn("Data table name is invalid.");
    fail("Data table name is invalid.");
    return;
  }
  std::string className = prefix + parts[0];
  if (framework) {
    // A null assemblyName means "take the configured one"; a pointer to an empty string is kept as
    // empty.
    std::string assembly = assemblyName ? *assemblyName : std::string();
    if (!assemblyName) {
      if (VYQConfigComponent* config = VYQGameEntryBase::VYQConfig()) assembly = config->CustomStr("CustomAssembly");
    }
    className += ", " + assembly;
    VYQDebug::Log(className);
  }
  // The registry is asked for the name without assembly, while className keeps it for the error
  // text.
  std::string rowClass = WithoutAssembly(className);
  if (!fw::DataRowRegistry::Has(rowClass)) {
    std::string text = "Can not get data row type with class name '" + className + "'.";
    warn(text);
    fail(text);
    return;
  }
  if (!component) {
    VYQDebug::Error("DataTableExtension: no data-table component to load '" + tableName + "' with");
    fail("No data-table component.");
    return;
  }
  std::string variant = parts.size() > 1 ? parts[1] : std::string();
  // Only a refusal is answered here. Once the component accepts the request, done has been passed
  // on to it, and calling fail as well would answer twice.
  if (!component->LoadDataTable(rowClass, variant, assetPath, 100, userData, done))
    fail("Data table '" + tableName + "' can not be created (it exists already).");
}

}  // namespace DataTableDetail

// ---- cells ------------------------------------------------------------------------------------------

namespace DataTableCells {

// Only the ends of the view move: the result points into the caller's text and must not outlive
// it.
std::string_view TrimCell(std::string_view cell) {
  while (!cell.empty() && cell.front() == DataTrimSeparators[0]) cell.remove_prefix(1);
  while (!cell.empty() && cell.back() == DataTrimSeparators[0]) cell.remove_suffix(1);
  return cell;
}

std::vector<std::string_view> SplitRow(std::string_view row) {
  // Lines cut at '\n' from a "\r\n" text still end in '\r', which would otherwise stick to the
  // last cell.
  if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
  std::vector<std::string_view> cells;
  size_t start = 0;
  for (;;) {
    size_t cut = row.find(DataSplitSeparators[0], start);
    // Empty cells keep their place, so column indexes stay stable: two separators give three
    // cells, and an empty row gives one empty cell.
    cells.push_back(TrimCell(row.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start)));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return cells;
}

namespace {
// Reads n comma-separated numbers; false (logged) when there are fewer or one is not a number.
template <class T>
bool Numbers(std::string_view text, T* out, int n, const char* what) {
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    // start lies beyond the end only when no comma followed the last part. "1" read for two
    // numbers moves start to 2, past size 1, and is too short; "1," also moves it to 2, which
    // equals the size, so an empty second part goes to the parser.
    if (start > text.size()) {
      VYQDebug::LogW0("DataTableExtension.{0}: '{1}' has fewer than {2} parts", what, std::string(text), n);
      return false;
    }
    size_t cut = text.find(',', start);
    std::string_view part = text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
    bool ok;
    if constexpr (std::is_same_v<T, float>) {
      ok = NumberText::TryParseFloat(part, NumberStyles::FloatThousands, out[i]);
    } else {
      int32_t v = 0;
      // The range is checked before the narrowing to a byte, where 256 would turn into 0.
      ok = NumberText::TryParseInt32(part, NumberStyles::Integer, v) && v >= 0 && v <= 255;
      out[i] = T(v);
    }
    if (!ok) {
      VYQDebug::LogW0("DataTableExtension.{0}: '{1}' is not a number", what, std::string(part));
      // Earlier elements of out may already be filled, so the callers drop the array and return
      // their own fallback.
      return false;
    }
    // Parts after the n-th are ignored: "1,2,3" read as a Vector2 gives (1, 2).
    start = cut == std::string_view::npos ? text.size() + 1 : cut + 1;
  }
  return true;
}
}  // namespace

eng::Color32 ParseColor32(std::string_view text) {
  uint8_t v[4] = {};
  // The fallback equals the result for "0,0,0,0", so the value alone does not show a failure; the
  // log line does.
  if (!Numbers(text, v, 4, "ParseColor32")) return eng::Color32(0, 0, 0, 0);
  return {v[0], v[1], v[2], v[3]};
}
eng::Color ParseColor(std::string_view text) {
  float v[4] = {};
  if (!Numbers(text, v, 4, "ParseColor")) return eng::Color(0, 0, 0, 0);
  return {v[0], v[1], v[2], v[3]};
}
eng::Quaternion ParseQuaternion(std::string_view text) {
  float v[4] = {};
  // All four components are zero, which is not the identity rotation.
  if (!Numbers(text, v, 4, "ParseQuaternion")) return eng::Quaternion(0, 0, 0, 0);
  return {v[0], v[1], v[2], v[3]};
}
eng::Rect ParseRect(std::string_view text) {
  float v[4] = {};
  if (!Numbers(text, v, 4, "ParseRect")) return {};
  return {v[0], v[1], v[2], v[3]};
}
eng::Vector2 ParseVector2(std::string_view text) {
  float v[2] = {};
  if (!Numbers(text, v, 2, "ParseVector2")) return {};
  return {v[0], v[1]};
}
eng::Vector3 ParseVector3(std::string_view text) {
  float v[3] = {};
  if (!Numbers(text, v, 3, "ParseVector3")) return {};
  return {v[0], v[1], v[2]};
}
eng::Vector4 ParseVector4(std::string_view text) {
  float v[4] = {};
  if (!Numbers(text, v, 4, "ParseVector4")) return {};
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace DataTableCells

namespace CommonExtension {
eng::Vector2 ToVector2(DirectionRotation direction) {
  switch (direction) {
    case DirectionRotation::Left: return {-1, 0};
    case DirectionRotation::Right: return {1, 0};
    case DirectionRotation::Bottom: return {0, -1};
    // Every remaining value, even one outside the enumeration, gives the upward unit vector.
    default: return {0, 1};
  }
}
}  // namespace CommonExtension
