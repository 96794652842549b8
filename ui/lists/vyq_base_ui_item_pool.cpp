/*
 * Keeps hidden and shown roots in one list. Get takes from the front and appends to the back,
 * while Recycle returns a root to the front, so the active state of the front entry alone tells
 * whether a hidden root is left.
 */
#include "ui/lists/vyq_base_ui_item_pool.h"

#include <algorithm>

#include "core/util/vyq_engine_utils.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/game_object.h"

VYQBaseUIItemPool<void>::VYQBaseUIItemPool(eng::RectTransform* templateRoot) {
  if (!templateRoot) return;
  Parent = eng::Ref<eng::RectTransform>(dynamic_cast<eng::RectTransform*>(templateRoot->parent()));
  m_Items.push_back(eng::Ref<eng::RectTransform>(templateRoot));
}

eng::RectTransform* VYQBaseUIItemPool<void>::Get() {
  // Roots destroyed with their form are forgotten.
  m_Items.remove_if([](const eng::Ref<eng::RectTransform>& r) { return !r; });
  if (m_Items.empty()) return nullptr;
  eng::RectTransform* root = m_Items.front().get();
  if (!root->gameObject()->activeSelf()) {
    m_Items.pop_front();
  } else {
    // Every root is in use: copy one.
    root = eng::Instantiate(root, Parent.get());
    if (!root) return nullptr;
  }
  m_Items.push_back(eng::Ref<eng::RectTransform>(root));
  VYQEngineExtension::TrySetActive(root->gameObject(), true);
  return root;
}

void VYQBaseUIItemPool<void>::Recycle(eng::RectTransform* root) {
  if (!root) return;
  // Dropping the old entry first keeps one entry per root, even when the same root is recycled
  // twice.
  m_Items.remove_if([root](const eng::Ref<eng::RectTransform>& r) { return r.get() == root; });
  m_Items.push_front(eng::Ref<eng::RectTransform>(root));
  VYQEngineExtension::TrySetActive(root->gameObject(), false);
}
