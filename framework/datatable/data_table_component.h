// DataTableComponent: creates data tables, reads them from assets and finds them again.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/framework_component.h"
#include "framework/base/read_done.h"
#include "framework/base/user_data.h"
#include "framework/datatable/data_table.h"

namespace fw {

/// Splits a table asset into rows. The default reads text (one row per line; empty lines and lines
/// starting with '#' skipped) and ".bytes" assets as a sequence of rows, each a LEB128 length
/// followed by that many bytes.
class IDataTableHelper {
 public:
  virtual ~IDataTableHelper() = default;
  virtual bool ParseData(DataTableBase& table, const std::string& assetName, std::string_view data,
                         const UserData& userData) = 0;
};

class DefaultDataTableHelper : public IDataTableHelper {
 public:
  bool ParseData(DataTableBase& table, const std::string& assetName, std::string_view data,
                 const UserData& userData) override;
};

class DataTableComponent : public FrameworkComponent {
  ENG_COMPONENT(DataTableComponent)
 public:
  DataTableComponent();
  ~DataTableComponent() override;
  int Priority() const override { return ModulePriority::DataTable; }
  void OnFrameworkShutdown() override;

  void SetDataTableHelper(std::unique_ptr<IDataTableHelper> helper);
  IDataTableHelper& helper() const { return *helper_; }

  /// A new table of row class T with an optional variant name; null (logged) when it exists.
  template <class T>
  DataTable<T>* CreateDataTable(const std::string& name = "") {
    if (Find(typeid(T), name)) {
      eng::Log::Error("Data table '" + Describe(typeid(T), name) + "' already exists.");
      return nullptr;
    }
    std::string rowName = DataRowRegistry::NameOf(typeid(T));
    auto t = std::make_unique<DataTable<T>>(rowName.empty() ? TypeName(typeid(T)) : rowName, name);
    DataTable<T>* raw = t.get();
    tables_.push_back(std::move(t));
    return raw;
  }
  /// A new table of a registered row class; null (logged) when the class is unknown or the table exists.
  DataTableBase* CreateDataTable(const std::string& rowClassName, const std::string& name = "");

  template <class T>
  DataTable<T>* GetDataTable(const std::string& name = "") const {
    return static_cast<DataTable<T>*>(Find(typeid(T), name));
  }
  template <class T>
  bool HasDataTable(const std::string& name = "") const {
    return Find(typeid(T), name) != nullptr;
  }
  DataTableBase* GetDataTable(const std::string& rowClassName, const std::string& name) const;
  template <class T>
  bool DestroyDataTable(const std::string& name = "") {
    return DestroyDataTable(Find(typeid(T), name));
  }
  bool DestroyDataTable(DataTableBase* table);
  int Count() const { return int(tables_.size()); }
  std::vector<DataTableBase*> GetAllDataTables() const;

  /// Reads rows into `table` from an asset. Exactly one LoadDataTableSuccessEventArgs or
  /// LoadDataTableFailureEventArgs follows, in a later frame (a failure too when the table is
  /// destroyed before the asset arrives, or when it is null). `done` is told first, in the frame
  /// the read ends.
  void ReadData(DataTableBase* table, const std::string& assetName, int priority = 0, const UserData& userData = {},
                ReadDone done = {});
  /// Parses table data now with the helper. A helper that throws fails the table; its message
  /// is kept for the failure event.
  bool ParseData(DataTableBase& table, const std::string& assetName, std::string_view data,
                 const UserData& userData = {});
  /// Creates a table of a registered row class and reads it: false (logged, and no event) when the
  /// class is unknown or the table exists.
  bool LoadDataTable(const std::string& rowClassName, const std::string& name, const std::string& assetName,
                     int priority, const UserData& userData, ReadDone done = {});

  /// Requests still waiting for their asset.
  int LoadingCount() const { return loading_; }

 private:
  DataTableBase* Find(const std::type_info& rowType, const std::string& name) const;
  static std::string TypeName(const std::type_info& t);
  static std::string Describe(const std::type_info& t, const std::string& name);

  std::vector<std::unique_ptr<DataTableBase>> tables_;
  std::unique_ptr<IDataTableHelper> helper_;
  std::string lastParseError_;
  int loading_ = 0;
};

}  // namespace fw
