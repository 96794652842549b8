// Entities shown inside a form (effects, models drawn over the UI), and showing an entity from its
// entity-table row.
//
//   auto data = std::make_shared<UIEntityData>(EntityExtensionBase::GenerateSerialId(), typeId, form);
//   EntityExtension::ShowEntityByData<UIEntity>(VYQGameEntryBase::Entity(), "Effect", 0, data);
//
// A UI entity hangs itself under its owner form's rect and draws at the nearest canvas above it:
// each particle renderer and canvas inside it sorts at its authored order plus that canvas's
// order. Hiding puts the authored orders back and takes the entity off the owner's list, so an
// entity shown again (in the same form or another) never stacks offsets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/vyq_entity.h"
#include "core/entry/vyq_game_entry_base.h"
#include "engine/core/object.h"
#include "framework/datatable/data_table.h"
#include "framework/datatable/data_table_component.h"
#include "framework/entity/entity_component.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace eng {
class Canvas;
class ParticleSystemRenderer;
class RectTransform;
}  // namespace eng

/// Entity data of a UI entity: the form it is shown in.
class UIEntityData : public EntityData {
 public:
  UIEntityData() = default;
  UIEntityData(int entityId, int typeId, AttachEntityUI* owner) : EntityData(entityId, typeId), m_Owner(owner) {}
  AttachEntityUI* Owner() const { return m_Owner.get(); }
  void SetOwner(AttachEntityUI* owner) { m_Owner = owner; }
  void Clear() override {
    EntityData::Clear();
    m_Owner.reset();
  }

 private:
  eng::Ref<AttachEntityUI> m_Owner;
};

class UIEntity : public Entity {
  ENG_COMPONENT(UIEntity)
 public:
  /// Gathers the particle renderers and canvases inside and remembers their authored orders.
  void OnInit(const fw::UserData& userData) override;
  /// Hides itself again when the owner's rect is not active; otherwise hangs under it, joins its
  /// entity list, goes to the "UI" layer and sorts above the nearest canvas.
  void OnShow(const fw::UserData& userData) override;
  /// Authored orders back, off the owner's list, owner forgotten.
  void OnHide(bool isShutdown, const fw::UserData& userData) override;

  /// The canvas order the entity sorts above while shown (0 when hidden).
  int SortingOffset() const { return m_SortingOffset; }
  UIEntityData* Data() const { return m_Data; }
  eng::RectTransform* RectTransform() const { return m_Rect.get(); }

  template <class B>
  static void Reflect(B& b) {
    Entity::Reflect(b);
  }

 private:
  void ApplyOffset(int offset);

  struct Sorted {
    eng::Ref<eng::ParticleSystemRenderer> renderer;
    eng::Ref<eng::Canvas> canvas;
    int baseOrder = 0;
  };
  std::vector<Sorted> m_Sorted;
  eng::Ref<eng::RectTransform> m_Rect;
  UIEntityData* m_Data = nullptr;
  eng::Ref<AttachEntityUI> m_Owner;
  int m_SortingOffset = 0;
};

class EntityExtension {
 public:
  /// The entity row's asset name for a type id (none when the table has no such row).
  using AssetLookup = std::function<const std::string*(int typeId)>;

  /// Shows the entity of the data's type id with logic T in the group; returns the data's id, or 0
  /// (logged) without data or when the entity table has no row for the type id.
  template <class T>
  static int ShowEntityByData(fw::EntityComponent* entityComponent, const std::string& entityGroup, int priority,
                              const std::shared_ptr<EntityData>& data) {
    std::string asset;
    if (!Resolve(entityComponent, data.get(), asset)) return 0;
    entityComponent->ShowEntity<T>(data->Id(), asset, entityGroup, priority, fw::UserData(data));
    return data->Id();
  }

  /// Makes the game's entity table the one rows are read from (Row has AssetName()).
  template <class Row>
  static void UseEntityTable() {
    SetAssetLookup([](int typeId) -> const std::string* {
      fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
      const fw::DataTable<Row>* table = tables ? tables->GetDataTable<Row>() : nullptr;
      const Row* row = table ? table->GetDataRow(typeId) : nullptr;
      return row ? &row->AssetName() : nullptr;
    });
  }
  static void SetAssetLookup(AssetLookup lookup);

 private:
  /// The entity's asset path; false (logged) for no data or no row.
  static bool Resolve(fw::EntityComponent* entityComponent, const EntityData* data, std::string& assetPath);
};
