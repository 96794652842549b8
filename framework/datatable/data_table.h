// Data tables: rows of one row class, read from a text or bytes asset, kept in file order.
//
//   class ShopInfo : public fw::DataRowBase { int Id() const override; bool ParseDataRow(...) override; };
//   fw::DataRowRegistry::Register<ShopInfo>("VYQLogic.VYQShopInfo");
//   auto* t = dataTables->CreateDataTable<ShopInfo>();          // or by the registered class name
//   dataTables->ReadData(t, "Assets/.../ShopInfo.txt", 100, this);
//   // later: LoadDataTableSuccessEventArgs / LoadDataTableFailureEventArgs, exactly one
//   const ShopInfo* row = t->GetDataRow(3);
//   for (const ShopInfo& r : *t) ...                             // file order
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "framework/base/framework_component.h"
#include "framework/base/user_data.h"

namespace fw {

/// Base of every data row. Parsers return false for a row they can not read.
class DataRowBase {
 public:
  virtual ~DataRowBase() = default;
  virtual int Id() const = 0;
  virtual bool ParseDataRow(std::string_view /*rowText*/, const UserData& /*userData*/) { return false; }
  virtual bool ParseDataRow(std::span<const uint8_t> /*rowBytes*/, const UserData& /*userData*/) { return false; }
};

class DataTableBase {
 public:
  DataTableBase(std::string rowTypeName, std::string name) : rowTypeName_(std::move(rowTypeName)), name_(std::move(name)) {}
  virtual ~DataTableBase() = default;

  /// The variant name ("" for none).
  const std::string& name() const { return name_; }
  /// The row class name ("VYQLogic.VYQShopInfo", or the C++ type name when unregistered).
  const std::string& rowTypeName() const { return rowTypeName_; }
  /// rowTypeName, plus "." and the variant when there is one.
  std::string fullName() const { return name_.empty() ? rowTypeName_ : rowTypeName_ + "." + name_; }
  virtual const std::type_info& rowType() const = 0;

  virtual int Count() const = 0;
  virtual bool HasDataRow(int id) const = 0;
  virtual const DataRowBase* GetDataRowBase(int id) const = 0;
  /// Parses and adds one row; false (logged) when it does not parse or its id is taken.
  virtual bool AddDataRow(std::string_view rowText, const UserData& userData) = 0;
  virtual bool AddDataRow(std::span<const uint8_t> rowBytes, const UserData& userData) = 0;
  virtual bool RemoveDataRow(int id) = 0;
  virtual void RemoveAllDataRows() = 0;

  /// Expires when the table is destroyed (pending reads check it).
  std::weak_ptr<const int> lifeToken() const { return life_; }

 protected:
  std::string rowTypeName_;
  std::string name_;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

template <class T>
class DataTable : public DataTableBase {
  static_assert(std::is_base_of_v<DataRowBase, T>, "rows derive from DataRowBase");

 public:
  using DataTableBase::DataTableBase;
  const std::type_info& rowType() const override { return typeid(T); }

  int Count() const override { return int(rows_.size()); }
  bool HasDataRow(int id) const override { return index_.count(id) != 0; }
  /// The row with that id, or null.
  const T* GetDataRow(int id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : rows_[it->second].get();
  }
  const DataRowBase* GetDataRowBase(int id) const override { return GetDataRow(id); }
  /// Row by position in file order.
  const T* GetDataRowAt(int index) const {
    return (index >= 0 && index < Count()) ? rows_[size_t(index)].get() : nullptr;
  }
  /// First row (file order) that matches, or null.
  template <class Pred>
  const T* GetDataRow(Pred&& pred) const {
    for (auto& r : rows_)
      if (pred(*r)) return r.get();
    return nullptr;
  }
  /// Every row that matches, in file order.
  template <class Pred>
  std::vector<const T*> GetDataRows(Pred&& pred) const {
    std::vector<const T*> v;
    for (auto& r : rows_)
      if (pred(*r)) v.push_back(r.get());
    return v;
  }
  std::vector<const T*> GetAllDataRows() const {
    std::vector<const T*> v;
    v.reserve(rows_.size());
    for (auto& r : rows_) v.push_back(r.get());
    return v;
  }
  const T* MinIdDataRow() const { return Extreme(true); }
  const T* MaxIdDataRow() const { return Extreme(false); }

  // Range over the rows in file order: for (const T& row : table)
  class Iterator {
   public:
    using It = typename std::vector<std::unique_ptr<T>>::const_iterator;
    explicit Iterator(It it) : it_(it) {}
    const T& operator*() const { return **it_; }
    const T* operator->() const { return it_->get(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return it_ != o.it_; }
    bool operator==(const Iterator& o) const { return it_ == o.it_; }

   private:
    It it_;
  };
  Iterator begin() const { return Iterator(rows_.begin()); }
  Iterator end() const { return Iterator(rows_.end()); }

  bool AddDataRow(std::string_view rowText, const UserData& userData) override {
    auto row = std::make_unique<T>();
    if (!row->ParseDataRow(rowText, userData)) {
      eng::Log::Warning("Can not parse data row '" + std::string(rowText.substr(0, 200)) + "' of data table '" + fullName() + "'.");
      return false;
    }
    return Insert(std::move(row));
  }
  bool AddDataRow(std::span<const uint8_t> rowBytes, const UserData& userData) override {
    auto row = std::make_unique<T>();
    if (!row->ParseDataRow(rowBytes, userData)) {
      eng::Log::Warning("Can not parse a bytes data row of data table '" + fullName() + "'.");
      return false;
    }
    return Insert(std::move(row));
  }
  /// Adds a row made in code (tests, built-in tables).
  bool AddDataRow(std::unique_ptr<T> row) { return row && Insert(std::move(row)); }

  bool RemoveDataRow(int id) override {
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    rows_.erase(rows_.begin() + long(it->second));
    Reindex();
    return true;
  }
  void RemoveAllDataRows() override {
    rows_.clear();
    index_.clear();
  }

 private:
  bool Insert(std::unique_ptr<T> row) {
    int id = row->Id();
    if (index_.count(id)) {
      eng::Log::Warning("Data row id " + std::to_string(id) + " already exists in data table '" + fullName() + "'.");
      return false;
    }
    index_.emplace(id, rows_.size());
    rows_.push_back(std::move(row));
    return true;
  }
  void Reindex() {
    index_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) index_.emplace(rows_[i]->Id(), i);
  }
  const T* Extreme(bool min) const {
    const T* best = nullptr;
    for (auto& r : rows_)
      if (!best || (min ? r->Id() < best->Id() : r->Id() > best->Id())) best = r.get();
    return best;
  }

  std::vector<std::unique_ptr<T>> rows_;
  std::unordered_map<int, size_t> index_;
};

/// Row classes by name, for tables named in configuration ("VYQLogic.VYQCommonInfo"). Only
/// registered names can be made; nothing is created from an arbitrary name.
class DataRowRegistry {
 public:
  using TableFactory = std::function<std::unique_ptr<DataTableBase>(const std::string& tableName)>;
  template <class T>
  static void Register(const std::string& className) {
    Add(className, typeid(T), [className](const std::string& tableName) -> std::unique_ptr<DataTableBase> {
      return std::make_unique<DataTable<T>>(className, tableName);
    });
  }
  static bool Has(const std::string& className);
  /// A new empty table of that row class, or null when the name is not registered.
  static std::unique_ptr<DataTableBase> CreateTable(const std::string& className, const std::string& tableName);
  /// The registered name of a row type, or "" when it has none.
  static std::string NameOf(const std::type_info& rowType);

 private:
  static void Add(const std::string& className, const std::type_info& type, TableFactory factory);
};

}  // namespace fw
