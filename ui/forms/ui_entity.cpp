/*
 * Attaches entities to a form so that they draw with it, and turns entity data into an asset path.
 * OnInit records the authored sorting orders, OnShow joins the owner and adds its canvas order,
 * and OnHide undoes both. EntityExtension finds asset names through a lookup that has to be
 * installed before an entity can be shown by its data.
 */
#include "ui/forms/ui_entity.h"

#include <algorithm>

#include "core/config/vyq_asset_utility.h"
#include "engine/core/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

// ---- UIEntity ------------------------------------------------------------------------------------

void UIEntity::OnInit(const fw::UserData& userData) {
  Entity::OnInit(userData);
  m_Sorted.clear();
  std::vector<eng::ParticleSystemRenderer*> renderers;
  gameObject()->GetComponentsInChildren(renderers, true);
  for (eng::ParticleSystemRenderer* r : renderers) m_Sorted.push_back({r, {}, r->sortingOrder});
  std::vector<eng::Canvas*> canvases;
  gameObject()->GetComponentsInChildren(canvases, true);
  for (eng::Canvas* c : canvases) m_Sorted.push_back({{}, c, c->sortingOrder()});
  m_Rect = dynamic_cast<eng::RectTransform*>(transform());
}

// Counts from the stored base order, not the current one, so repeated calls do not add up: base 3
// under a canvas at 200 gives 203, and offset 0 gives 3 again. Parts that no longer exist are
// skipped.
void UIEntity::ApplyOffset(int offset) {
  m_SortingOffset = offset;
  for (Sorted& s : m_Sorted) {
    if (eng::ParticleSystemRenderer* r = s.renderer.get()) r->sortingOrder = s.baseOrder + offset;
    if (eng::Canvas* c = s.canvas.get()) c->set_sortingOrder(s.baseOrder + offset);
  }
}

void UIEntity::OnShow(const fw::UserData& userData) {
  Entity::OnShow(userData);
  m_Data = userData.As<UIEntityData>();
  AttachEntityUI* owner = m_Data ? m_Data->Owner() : nullptr;
  eng::RectTransform* ownerRect = owner ? owner->GetRectTransform() : nullptr;
  // Covers an owner that is gone or inactive by the time the entity is shown. Nothing has been
  // attached yet at this point, so m_Owner is still unset when OnHide runs.
  if (!ownerRect || !ownerRect->gameObject()->activeInHierarchy()) {
    EntityExtensionBase::HideEntity(VYQGameEntryBase::Entity(), this);
    return;
  }
  m_Owner = owner;
  transform()->SetParent(ownerRect, false);
  eng::Canvas* canvas = ownerRect->gameObject()->GetComponentInParent<eng::Canvas>(true);
  std::vector<UIEntity*>& list = owner->GetEntityList();
  // Keeps the entity in the list only once, even if OnShow runs again for the same owner.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  gameObject()->SetLayerRecursively(eng::Layers::NameToLayer("UI"));
  ApplyOffset(canvas ? canvas->sortingOrder() : 0);
}

void UIEntity::OnHide(bool isShutdown, const fw::UserData& userData) {
  Entity::OnHide(isShutdown, userData);
  ApplyOffset(0);
  // Uses m_Owner and not the owner in the data, so only a list the entity actually joined is
  // touched.
  if (AttachEntityUI* owner = m_Owner.get()) std::erase(owner->GetEntityList(), this);
  m_Owner.reset();
  if (m_Data) m_Data->SetOwner(nullptr);
  m_Data = nullptr;
}

// ---- EntityExtension -------------------------------------------------------------------------------

namespace {
EntityExtension::AssetLookup& Lookup() {
  static EntityExtension::AssetLookup lookup;
  return lookup;
}
}  // namespace

void EntityExtension::SetAssetLookup(AssetLookup lookup) { Lookup() = std::move(lookup); }

bool EntityExtension::Resolve(fw::EntityComponent* entityComponent, const EntityData* data, std::string& assetPath) {
  if (!data) {
    eng::Log::Warning("Data is invalid.");
    return false;
  }
  // A lookup that was never installed ends like a missing row: null here and the warning below.
  const std::string* asset = Lookup() ? Lookup()(data->TypeId()) : nullptr;
  if (!asset) {
    eng::Log::Warning("Can not load entity id '" + std::to_string(data->TypeId()) + "' from data table.");
    return false;
  }
  if (!entityComponent) {
    eng::Log::Error("EntityExtension.ShowEntityByData: no entity component is bound");
    return false;
  }
  assetPath = VYQAssetUtility::GetEntityAsset(*asset, true);
  return true;
}
