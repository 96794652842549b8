// Loading a data table by name, with the row class found from the table name and the configured
// class-name prefix, and the cell format every row parser uses: one row per line, cells split on a
// tab, each cell trimmed of surrounding double quotes.
//
// Row classes are made only through an explicit registry (RegisterRowClass), never from a name in
// data. A table name is the row-class name without the prefix, optionally "_" and a variant:
// "CommonInfo", "ShopInfo_en". A bad name or an unregistered row class is logged and answered with
// a LoadDataTableFailureEventArgs in the next frame, so a preload waiting for that table ends
// with an error instead of waiting for ever.
//
// Two copies: VYQLogic::DataTableExtension (the game's, used by the preload) and
// VYQFramework::DataTableExtension (the framework's: the assembly name is appended to the class
// name and shown in the debug log, warnings go to the engine's log).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/math/math.h"
#include "framework/base/read_done.h"
#include "framework/base/user_data.h"
#include "framework/datatable/data_table.h"

namespace fw {
class DataTableComponent;
}

namespace DataTableDetail {
/// Rows of a table as their base class, in file order, for any registered row class.
using RowVisitor = std::function<void(const fw::DataRowBase&)>;
void AddIterator(std::type_index rowType, std::function<void(const fw::DataTableBase&, const RowVisitor&)> it);
void ForEachRow(const fw::DataTableBase& table, const RowVisitor& visit);
/// Fills an empty prefix from the configuration; false when it names none yet.
bool EnsurePrefix(std::string& prefix);

/// Shared implementation of both copies.
struct Loader {
  bool framework;
  std::string& prefix;
  void Load(fw::DataTableComponent* component, const std::string& tableName, const std::string& assetPath,
            const fw::UserData& userData, const std::string* assemblyName, const fw::ReadDone& done = {}) const;
};
}  // namespace DataTableDetail

namespace DataTableCells {
/// Separator between the cells of a text row.
inline constexpr char DataSplitSeparators[] = {'\t'};
/// Characters trimmed from both ends of a cell.
inline constexpr char DataTrimSeparators[] = {'"'};

/// The cells of one text row (views into `row`; a trailing "\r" is dropped, empty cells kept).
std::vector<std::string_view> SplitRow(std::string_view row);
/// A cell without the surrounding double quotes.
std::string_view TrimCell(std::string_view cell);

/// Composite cells ("r,g,b,a"), numbers in the invariant culture. A cell with too few parts or a
/// part that is not a number is logged and gives zeros (Color32: black with alpha 0).
eng::Color32 ParseColor32(std::string_view text);
eng::Color ParseColor(std::string_view text);
eng::Quaternion ParseQuaternion(std::string_view text);
eng::Rect ParseRect(std::string_view text);
eng::Vector2 ParseVector2(std::string_view text);
eng::Vector3 ParseVector3(std::string_view text);
eng::Vector4 ParseVector4(std::string_view text);
}  // namespace DataTableCells

namespace DataTableDetail {
/// What both copies offer; each copy has its own cached prefix.
template <bool Framework>
struct ExtensionBase {
  /// The class-name prefix ("CustomNameSpace" + "." + "CustomFilePrefix"), empty until the first load.
  static inline std::string DataRowClassPrefixName;
  static constexpr const char* DataSplitSeparators = "\t";
  static constexpr const char* DataTrimSeparators = "\"";

  /// Makes a row class loadable under its full class name ("VYQLogic.VYQShopInfo").
  template <class T>
  static void RegisterRowClass(const std::string& fullClassName) {
    fw::DataRowRegistry::Register<T>(fullClassName);
    AddIterator(typeid(T), [](const fw::DataTableBase& t, const RowVisitor& v) {
      for (const T& row : static_cast<const fw::DataTable<T>&>(t)) v(row);
    });
  }
  /// The prefix, computed from the configuration at the first use and then kept.
  static const std::string& RowClassPrefix() {
    EnsurePrefix(DataRowClassPrefixName);
    return DataRowClassPrefixName;
  }
  /// Forgets the computed prefix (tests).
  static void ResetForTests() { DataRowClassPrefixName.clear(); }
  /// Creates the table of the row class the name gives and reads it from the asset with priority
  /// 100; the data-table component reports success or failure with its events (and `done` first,
  /// in the frame the read ends; at once when no table is made).
  static void LoadDataTable(fw::DataTableComponent* dataTableComponent, const std::string& dataTableName,
                            const std::string& dataTableAssetName, const fw::UserData& userData,
                            const fw::ReadDone& done = {}) {
    Loader{Framework, DataRowClassPrefixName}.Load(dataTableComponent, dataTableName, dataTableAssetName, userData,
                                                   nullptr, done);
  }
  /// Visits the rows of a loaded table in file order (a registered row class).
  static void ForEachRow(const fw::DataTableBase& table, const RowVisitor& visit) {
    DataTableDetail::ForEachRow(table, visit);
  }

  static std::vector<std::string_view> SplitRow(std::string_view row) { return DataTableCells::SplitRow(row); }
  static eng::Color32 ParseColor32(std::string_view t) { return DataTableCells::ParseColor32(t); }
  static eng::Color ParseColor(std::string_view t) { return DataTableCells::ParseColor(t); }
  static eng::Quaternion ParseQuaternion(std::string_view t) { return DataTableCells::ParseQuaternion(t); }
  static eng::Rect ParseRect(std::string_view t) { return DataTableCells::ParseRect(t); }
  static eng::Vector2 ParseVector2(std::string_view t) { return DataTableCells::ParseVector2(t); }
  static eng::Vector3 ParseVector3(std::string_view t) { return DataTableCells::ParseVector3(t); }
  static eng::Vector4 ParseVector4(std::string_view t) { return DataTableCells::ParseVector4(t); }
};
}  // namespace DataTableDetail

namespace VYQLogic {
struct DataTableExtension : DataTableDetail::ExtensionBase<false> {};
}  // namespace VYQLogic

namespace VYQFramework {
struct DataTableExtension : DataTableDetail::ExtensionBase<true> {
  using ExtensionBase::LoadDataTable;
  /// As LoadDataTable with this assembly name instead of the custom "CustomAssembly".
  static void LoadDataTable(fw::DataTableComponent* dataTableComponent, const std::string& dataTableName,
                            const std::string& dataTableAssetName, const fw::UserData& userData,
                            const std::string& assemblyName) {
    DataTableDetail::Loader{true, DataRowClassPrefixName}.Load(dataTableComponent, dataTableName,
                                                                  dataTableAssetName, userData, &assemblyName);
  }
};
}  // namespace VYQFramework

/// Board directions (the level layer reads them when blocks leave through doors).
enum class DirectionRotation : int32_t { Top = 0, Left = 1, Right = 2, Bottom = 3 };

namespace CommonExtension {
/// Left (-1, 0), Right (1, 0), Bottom (0, -1); Top and any other value (0, 1).
eng::Vector2 ToVector2(DirectionRotation direction);
}  // namespace CommonExtension
