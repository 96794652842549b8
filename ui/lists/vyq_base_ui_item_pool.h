// Pools of UI items made from a template object: items are hidden and reused, never destroyed.
//
//   VYQBaseUIItemPool<> pool(templateRect);          // roots only
//   auto typed = PackCell::CreatePool(templateRect);  // VYQBaseUIItemPool<PackCell>
//   PackCell* cell = typed.Get();  ...  typed.Recycle(cell);
//
// The template itself is the first item handed out; copies (under the template's parent) are made
// only when every existing root is in use. Hidden, reusable roots sit at the front of the list,
// roots in use at the back. A typed pool keeps one wrapper per root for as long as the pool lives,
// so a root keeps its wrapper across reuse. Main thread.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

template <class T = void>
class VYQBaseUIItemPool;

/// The untyped pool of item roots.
template <>
class VYQBaseUIItemPool<void> {
 public:
  /// A pool over the template: copies go under the template's parent.
  explicit VYQBaseUIItemPool(eng::RectTransform* templateRoot);

  /// A shown root: the first hidden one, or a new copy when all are in use. Null when the pool's
  /// roots are all gone (destroyed with their form).
  eng::RectTransform* Get();
  /// Hides the root and puts it first in line for the next Get.
  void Recycle(eng::RectTransform* root);

  /// Where copies are made.
  eng::Ref<eng::RectTransform> Parent;
  int count() const { return int(m_Items.size()); }

 private:
  std::list<eng::Ref<eng::RectTransform>> m_Items;
};

/// Base of typed pool items: one root rectangle, and the child lookups a subclass does in Attach.
template <class T>
class VYQBaseUIItem {
 public:
  virtual ~VYQBaseUIItem() = default;
  virtual eng::RectTransform* Root() const { return m_Root.get(); }
  /// Binds the root; subclasses call the base first, then look up their child elements.
  virtual void Attach(eng::RectTransform* root) { Bind(root); }
  virtual void Bind(eng::RectTransform* root) { m_Root = eng::Ref<eng::RectTransform>(root); }

  /// A typed pool over the template.
  static VYQBaseUIItemPool<T> CreatePool(eng::RectTransform* templateRoot) {
    return VYQBaseUIItemPool<T>(templateRoot, &Create, &GetRoot);
  }
  /// A typed pool without roots (wrappers only).
  static VYQBaseUIItemPool<T> CreatePool() { return VYQBaseUIItemPool<T>(&Create, &GetRoot); }
  /// A new item attached to the root.
  static T* Create(eng::RectTransform* root) {
    T* item = new T();
    item->Attach(root);
    return item;
  }
  static eng::RectTransform* GetRoot(T* item) { return item ? item->Root() : nullptr; }

 private:
  eng::Ref<eng::RectTransform> m_Root;
};

/// The typed pool: roots from an inner pool, each with the wrapper made for it the first time.
template <class T>
class VYQBaseUIItemPool {
 public:
  using CreateFn = std::function<T*(eng::RectTransform*)>;
  using RootFn = std::function<eng::RectTransform*(T*)>;

  VYQBaseUIItemPool(CreateFn create, RootFn rootOf) : CreateItem(std::move(create)), RootOf(std::move(rootOf)) {}
  /// Wraps the template at once (it is the first item Get hands out) and hides it.
  VYQBaseUIItemPool(eng::RectTransform* templateRoot, CreateFn create, RootFn rootOf)
      : CreateItem(std::move(create)), RootOf(std::move(rootOf)) {
    m_Pool = std::make_unique<VYQBaseUIItemPool<void>>(templateRoot);
    if (templateRoot) {
      Wrapper(templateRoot);
      templateRoot->gameObject()->SetActive(false);
    }
  }
  VYQBaseUIItemPool(VYQBaseUIItemPool&&) noexcept = default;
  VYQBaseUIItemPool& operator=(VYQBaseUIItemPool&&) noexcept = default;

  /// A shown item (null without an inner pool).
  T* Get() {
    if (!m_Pool) return nullptr;
    eng::RectTransform* root = m_Pool->Get();
    return root ? Wrapper(root) : nullptr;
  }
  void Recycle(T* item) {
    if (m_Pool && item) m_Pool->Recycle(RootOf(item));
  }
  /// Wrappers made so far.
  int wrapperCount() const { return int(ItemByRoot.size()); }

  std::unordered_map<int, std::unique_ptr<T>> ItemByRoot;  // by the root's instance id
  CreateFn CreateItem;
  RootFn RootOf;

 private:
  T* Wrapper(eng::RectTransform* root) {
    auto& slot = ItemByRoot[root->GetInstanceID()];
    if (!slot) slot.reset(CreateItem(root));
    return slot.get();
  }
  std::unique_ptr<VYQBaseUIItemPool<void>> m_Pool;
};
