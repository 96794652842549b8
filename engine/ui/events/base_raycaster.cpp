/*
 * Keeps a global list of enabled raycasters, in the order they were enabled, and finds the topmost
 * raycaster above a given one.
 */
#include "engine/ui/events/internal/base_raycaster.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace eng {

namespace {
std::vector<BaseRaycaster*>& List() {
  static std::vector<BaseRaycaster*> v;
  return v;
}
}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::all() { return List(); }

void BaseRaycaster::OnEnable() {
  auto& v = List();
  // Guards against a second entry if OnEnable runs twice.
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void BaseRaycaster::OnDisable() { std::erase(List(), this); }
BaseRaycaster::~BaseRaycaster() { std::erase(List(), this); }

BaseRaycaster* BaseRaycaster::rootRaycaster() const {
  BaseRaycaster* root = const_cast<BaseRaycaster*>(this);
  for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
    if (auto* r = g->GetComponent<BaseRaycaster>()) root = r;
  return root;
}

bool RaycastResult::isValid() const { return module.get() != nullptr && gameObject.get() != nullptr; }

}  // namespace eng
