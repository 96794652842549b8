// DataNodeComponent: a tree of named values reached by paths such as "play.needOffLine"
// ('.', '/' and '\\' all separate path parts).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/framework_component.h"
#include "framework/base/variable.h"

namespace fw {

class DataNode {
 public:
  DataNode(std::string name, DataNode* parent) : name_(std::move(name)), parent_(parent) {}
  const std::string& name() const { return name_; }
  /// "play.needOffLine" (parts joined with '.'); "" for the root.
  std::string fullName() const;
  DataNode* parent() const { return parent_; }
  int childCount() const { return int(children_.size()); }
  DataNode* GetChild(int index) const;
  DataNode* GetChild(std::string_view name) const;
  DataNode* GetOrAddChild(std::string_view name);
  bool RemoveChild(std::string_view name);
  /// Removes the value and every child.
  void Clear();

  const Variable& data() const { return data_; }
  template <class T>
  const T* GetData() const {
    return data_.Get<T>();
  }
  void SetData(Variable v) { data_ = std::move(v); }
  bool HasData() const { return data_.HasValue(); }

 private:
  std::string name_;
  DataNode* parent_;
  Variable data_;
  std::vector<std::unique_ptr<DataNode>> children_;
};

class DataNodeComponent : public FrameworkComponent {
  ENG_COMPONENT(DataNodeComponent)
 public:
  DataNodeComponent();
  int Priority() const override { return ModulePriority::DataNode; }
  void OnFrameworkShutdown() override { root_->Clear(); }

  DataNode* root() const { return root_.get(); }
  /// Node at `path` below `from` (the root when null), or null.
  DataNode* GetNode(std::string_view path, DataNode* from = nullptr) const;
  DataNode* GetOrAddNode(std::string_view path, DataNode* from = nullptr);
  bool RemoveNode(std::string_view path, DataNode* from = nullptr);

  /// The value at `path` when it exists and is exactly a T, else null.
  template <class T>
  const T* GetData(std::string_view path, DataNode* from = nullptr) const {
    DataNode* n = GetNode(path, from);
    return n ? n->GetData<T>() : nullptr;
  }
  template <class T>
  T GetDataOr(std::string_view path, T def, DataNode* from = nullptr) const {
    const T* p = GetData<T>(path, from);
    return p ? *p : def;
  }
  void SetData(std::string_view path, Variable value, DataNode* from = nullptr);
  void Clear() { root_->Clear(); }

 private:
  std::unique_ptr<DataNode> root_;
};

}  // namespace fw
