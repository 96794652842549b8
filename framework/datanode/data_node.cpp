/*
 * Reaches tree nodes by splitting a path into parts and stepping down one child per part. GetNode
 * and GetOrAddNode share ForParts and differ in what a missing part does: the first ends with
 * null, the second adds a child. Each node owns its children and keeps a bare pointer to its
 * parent, so removing a node destroys its whole subtree and leaves pointers into it dangling.
 */
#include "framework/datanode/data_node.h"

#include <algorithm>

#include "engine/core/log.h"

namespace fw {

namespace {
bool IsSep(char c) { return c == '.' || c == '/' || c == '\\'; }

// Calls f(part) for every non-empty part of the path; stops when f returns false.
template <class F>
bool ForParts(std::string_view path, F&& f) {
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && IsSep(path[i])) ++i;
    size_t j = i;
    while (j < path.size() && !IsSep(path[j])) ++j;
    // Repeated or trailing separators leave an empty part, which is skipped: "/a//b." gives a and
    // b. A path with no parts makes no call, so it names the start node itself.
    if (j > i && !f(path.substr(i, j - i))) return false;
    i = j;
  }
  return true;
}
}  // namespace

std::string DataNode::fullName() const {
  if (!parent_) return "";
  std::string p = parent_->fullName();
  return p.empty() ? name_ : p + "." + name_;
}

DataNode* DataNode::GetChild(int index) const {
  return (index >= 0 && index < childCount()) ? children_[size_t(index)].get() : nullptr;
}

DataNode* DataNode::GetChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

DataNode* DataNode::GetOrAddChild(std::string_view name) {
  if (DataNode* c = GetChild(name)) return c;
  // Growing the vector moves only the unique_ptrs, so DataNode pointers already given out stay
  // valid.
  children_.push_back(std::make_unique<DataNode>(std::string(name), this));
  return children_.back().get();
}

bool DataNode::RemoveChild(std::string_view name) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c->name_ == name; });
  if (it == children_.end()) return false;
  children_.erase(it);
  return true;
}

void DataNode::Clear() {
  data_.Reset();
  children_.clear();
}

DataNodeComponent::DataNodeComponent() : root_(std::make_unique<DataNode>("<Root>", nullptr)) {}

DataNode* DataNodeComponent::GetNode(std::string_view path, DataNode* from) const {
  DataNode* n = from ? from : root_.get();
  ForParts(path, [&](std::string_view part) {
    n = n->GetChild(part);
    return n != nullptr;
  });
  return n;
}

DataNode* DataNodeComponent::GetOrAddNode(std::string_view path, DataNode* from) {
  DataNode* n = from ? from : root_.get();
  ForParts(path, [&](std::string_view part) {
    n = n->GetOrAddChild(part);
    return true;
  });
  return n;
}

bool DataNodeComponent::RemoveNode(std::string_view path, DataNode* from) {
  DataNode* n = GetNode(path, from);
  // A path without parts finds the start node; the root has no parent, so it is refused.
  if (!n || !n->parent()) return false;
  // name() refers into the node being removed; RemoveChild finishes comparing before it erases.
  return n->parent()->RemoveChild(n->name());
}

void DataNodeComponent::SetData(std::string_view path, Variable value, DataNode* from) {
  GetOrAddNode(path, from)->SetData(std::move(value));
}

}  // namespace fw
