/*
 * Creates data tables from registered row class names, owns them in tables_ and fills them from
 * assets. ReadData loads an asset and, in a later callback, passes the data through ParseData to
 * the helper, which splits it into rows and adds each to the table; done and an event then report
 * the result. loading_ counts the reads still waiting for their callback, and lastParseError_
 * carries exception text from ParseData to the failure message. Callers get bare table pointers
 * that end with DestroyDataTable or shutdown, so a pending read checks the table's life token
 * first.
 */
#include "framework/datatable/data_table_component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "framework/base/asset_loader.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/utility/text.h"

namespace fw {

// ---- registry ---------------------------------------------------------------------------------

namespace {
struct RowClass {
  // A type_info can't be copied, but one obtained from typeid lives until the program ends, so
  // keeping its address is enough.
  const std::type_info* type;
  DataRowRegistry::TableFactory factory;
};
std::unordered_map<std::string, RowClass>& Classes() {
  // Built on first use, so a row class can be registered during static initialization, whatever
  // order the source files are initialized in.
  static std::unordered_map<std::string, RowClass> m;
  return m;
}
}  // namespace

void DataRowRegistry::Add(const std::string& className, const std::type_info& type, TableFactory factory) {
  if (className.empty()) {
    eng::Log::Error("A data row class needs a name");
    return;
  }
  // Registering a name again replaces its row class; tables already made are not affected.
  Classes()[className] = RowClass{&type, std::move(factory)};
}

bool DataRowRegistry::Has(const std::string& className) { return Classes().count(className) != 0; }

std::unique_ptr<DataTableBase> DataRowRegistry::CreateTable(const std::string& className, const std::string& tableName) {
  auto it = Classes().find(className);
  if (it == Classes().end()) return nullptr;
  return it->second.factory(tableName);
}

std::string DataRowRegistry::NameOf(const std::type_info& rowType) {
  // The map has no fixed order, so a row type registered under two names may give either one.
  for (auto& [name, c] : Classes())
    if (*c.type == rowType) return name;
  return "";
}

// ---- default helper ------------------------------------------------------------------------------

bool DefaultDataTableHelper::ParseData(DataTableBase& table, const std::string& assetName, std::string_view data,
                                       const UserData& userData) {
  bool bytes = assetName.size() >= 6 && assetName.compare(assetName.size() - 6, 6, ".bytes") == 0;
  if (bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.data());
    size_t n = data.size(), i = 0;
    while (i < n) {
      // Each row is preceded by its length, seven bits per byte with the lowest group first; a set
      // top bit means another byte follows. For example, 0xAC 0x02 gives 44 + (2 << 7) = 300.
      uint64_t len = 0;
      int shift = 0;
      while (true) {
        // Shifts of 0, 7, 14, 21 and 28 are accepted, so a length takes at most five bytes. The
        // test also catches data that stops inside a length.
        if (i >= n || shift > 28) {
          eng::Log::Warning("Data table '" + assetName + "' has a damaged row length");
          return false;
        }
        uint8_t b = p[i++];
        len |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) break;
        shift += 7;
      }
      // Comparing with the bytes left avoids a sum that could wrap, and it proves that len fits in
      // size_t before the casts below.
      if (len > n - i) {
        eng::Log::Warning("Data table '" + assetName + "' ends inside a row");
        return false;
      }
      if (!table.AddDataRow(std::span<const uint8_t>(p + i, size_t(len)), userData)) return false;
      i += size_t(len);
    }
    return true;
  }
  bool ok = true;
  text::ForEachLine(data, [&](std::string_view line) {
    // The blank test comes first so that front() never sees an empty line. The row parser gets the
    // line untrimmed, which keeps tabs at either end that stand for empty columns.
    if (text::Trim(line).empty() || line.front() == '#') return true;
    if (!table.AddDataRow(line, userData)) {
      ok = false;
      return false;
    }
    return true;
  });
  return ok;
}

// ---- component --------------------------------------------------------------------------------------

DataTableComponent::DataTableComponent() : helper_(std::make_unique<DefaultDataTableHelper>()) {}

DataTableComponent::~DataTableComponent() = default;

void DataTableComponent::OnFrameworkShutdown() { tables_.clear(); }

void DataTableComponent::SetDataTableHelper(std::unique_ptr<IDataTableHelper> helper) {
  if (!helper) {
    eng::Log::Error("Data table helper is invalid");
    return;
  }
  helper_ = std::move(helper);
}

std::string DataTableComponent::TypeName(const std::type_info& t) {
  int status = 0;
  // The returned buffer is allocated with malloc and belongs to the caller, hence std::free below,
  // which accepts null too. When demangling fails, the raw type name is used.
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string s = (status == 0 && d) ? d : t.name();
  std::free(d);
  return s;
}

std::string DataTableComponent::Describe(const std::type_info& t, const std::string& name) {
  std::string n = DataRowRegistry::NameOf(t);
  if (n.empty()) n = TypeName(t);
  return name.empty() ? n : n + "." + name;
}

DataTableBase* DataTableComponent::Find(const std::type_info& rowType, const std::string& name) const {
  for (auto& t : tables_)
    if (t->rowType() == rowType && t->name() == name) return t.get();
  return nullptr;
}

DataTableBase* DataTableComponent::CreateDataTable(const std::string& rowClassName, const std::string& name) {
  auto t = DataRowRegistry::CreateTable(rowClassName, name);
  if (!t) {
    eng::Log::Warning("Can not get data row type with class name '" + rowClassName + "'.");
    return nullptr;
  }
  // The row type is known only once the table exists, so the duplicate check follows creation; a
  // refused table is destroyed on return.
  if (Find(t->rowType(), name)) {
    eng::Log::Error("Data table '" + t->fullName() + "' already exists.");
    return nullptr;
  }
  DataTableBase* raw = t.get();
  tables_.push_back(std::move(t));
  return raw;
}

DataTableBase* DataTableComponent::GetDataTable(const std::string& rowClassName, const std::string& name) const {
  // Compares the class name the table was made with, not the row type, so a second name registered
  // for the same type doesn't find it.
  for (auto& t : tables_)
    if (t->rowTypeName() == rowClassName && t->name() == name) return t.get();
  return nullptr;
}

bool DataTableComponent::DestroyDataTable(DataTableBase* table) {
  auto it = std::find_if(tables_.begin(), tables_.end(), [&](auto& t) { return t.get() == table; });
  if (it == tables_.end()) return false;
  // Destroying the table expires its life token, which turns a read still pending for it into a
  // failure.
  tables_.erase(it);
  return true;
}

std::vector<DataTableBase*> DataTableComponent::GetAllDataTables() const {
  std::vector<DataTableBase*> v;
  for (auto& t : tables_) v.push_back(t.get());
  return v;
}

bool DataTableComponent::ParseData(DataTableBase& table, const std::string& assetName, std::string_view data,
                                   const UserData& userData) {
  // Cleared for each parse, so a helper that merely returns false doesn't bring back the text of
  // an earlier exception.
  lastParseError_.clear();
  try {
    return helper_->ParseData(table, assetName, data, userData);
  } catch (const std::exception& e) {
    lastParseError_ = e.what();
    eng::Log::Warning("Can not parse data table '" + assetName + "': " + e.what());
    return false;
  }
}

void DataTableComponent::ReadData(DataTableBase* table, const std::string& assetName, int priority,
                                  const UserData& userData, ReadDone done) {
  eng::Ref<DataTableComponent> self(this);
  std::weak_ptr<const int> life = table ? table->lifeToken() : std::weak_ptr<const int>();
  ++loading_;
  // Shared by the failure paths: it logs, calls done, then raises the event, so done runs before
  // the event is fired.
  auto fail = [self, done](const std::string& asset, const std::string& msg, const UserData& ud) {
    eng::Log::Warning(msg);
    if (done) done(false, msg);
    FireEvent(self.get(), LoadDataTableFailureEventArgs::Create(asset, msg, ud));
  };
  if (!table) {
    // Still answer in a later frame, as every read does.
    LoadAssetText(
        "", priority, userData, [](const std::string&, float, const UserData&) {},
        [self, assetName, fail](LoadResourceStatus, const std::string&, const UserData& ud) {
          if (!self) return;
          self->loading_--;
          fail(assetName, "Data table is invalid; can not read '" + assetName + "'.", ud);
        });
    return;
  }
  LoadAssetText(
      assetName, priority, userData,
      [self, table, life, assetName, fail, done](const std::string& data, float duration, const UserData& ud) {
        if (!self) return;
        self->loading_--;
        // The captured table pointer may dangle by now, so the token must be checked before it is
        // dereferenced. A null table has already been handled above, so an expired token means a
        // destroyed table.
        if (life.expired()) {
          fail(assetName, "Data table was destroyed before '" + assetName + "' was read.", ud);
          return;
        }
        if (self->ParseData(*table, assetName, data, ud)) {
          if (done) done(true, {});
          FireEvent(self.get(), LoadDataTableSuccessEventArgs::Create(assetName, duration, ud));
        } else {
          fail(assetName,
               "Can not parse data table '" + assetName + "'." +
                   (self->lastParseError_.empty() ? std::string() : " " + self->lastParseError_),
               ud);
        }
      },
      [self, assetName, fail](LoadResourceStatus status, const std::string& error, const UserData& ud) {
        if (!self) return;
        self->loading_--;
        fail(assetName,
             "Can not load data table '" + assetName + "' (" + LoadResourceStatusName(status) + "): " + error, ud);
      });
}

bool DataTableComponent::LoadDataTable(const std::string& rowClassName, const std::string& name,
                                       const std::string& assetName, int priority, const UserData& userData,
                                       ReadDone done) {
  DataTableBase* t = CreateDataTable(rowClassName, name);
  // False means that no read was started and done will not be called. True means only that the
  // read has begun; if it fails later, the table stays in the list, with whatever rows were added.
  if (!t) return false;
  ReadData(t, assetName, priority, userData, std::move(done));
  return true;
}

}  // namespace fw
