// Helpers of the UI groups: each group's object gets a canvas that sorts at depth x 10000, so
// with the forms' own depth (group x 10000 + place x 100 + authored order) every form of a higher
// group draws above every form of a lower one.
//
//   ui->SetUIGroupHelperFactory(VYQUGuiGroupHelper::Factory());
//   ui->AddUIGroup("Third", 2);   // its canvas sorts at 20000
//
// VYQFramework::VYQUGuiGroupHelper and VYQLogic::VYQUGuiGroupHelper are the framework's and the
// game's copies of one helper. VYQFGUIGroupHelper only keeps the depth.
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "framework/ui/ui_component.h"
#include "framework/ui/ui_group.h"

namespace eng {
class Canvas;
}

namespace VYQFramework {

class VYQUGuiGroupHelper : public fw::UIGroupHelperBase {
  ENG_COMPONENT(VYQUGuiGroupHelper)
 public:
  static constexpr int kDepthFactor = 10000;

  /// Stores the depth and sorts the group's canvas at depth x 10000.
  void SetDepth(int depth) override;
  eng::Canvas* CachedCanvas() const { return m_CachedCanvas.get(); }

  /// A group-helper factory for the UI component that adds this helper.
  static fw::UIComponent::GroupHelperFactory Factory();

  template <class B>
  static void Reflect(B& b) {
    UIGroupHelperBase::Reflect(b);
  }

 protected:
  /// Gets or adds the canvas and its raycaster.
  void Awake() override;
  /// Own sorting at depth x 10000, the rect stretched over the parent, world z 0.
  void Start() override;

  eng::Ref<eng::Canvas> m_CachedCanvas;
};

}  // namespace VYQFramework

namespace VYQLogic {

class VYQUGuiGroupHelper : public VYQFramework::VYQUGuiGroupHelper {
  ENG_COMPONENT(VYQUGuiGroupHelper)
 public:
  static fw::UIComponent::GroupHelperFactory Factory();

  template <class B>
  static void Reflect(B& b) {
    VYQFramework::VYQUGuiGroupHelper::Reflect(b);
  }
};

}  // namespace VYQLogic

/// A helper that only keeps the depth (groups without canvases of their own).
class VYQFGUIGroupHelper : public fw::UIGroupHelperBase {
  ENG_COMPONENT(VYQFGUIGroupHelper)
 public:
  void SetDepth(int depth) override { depth_ = depth; }

  template <class B>
  static void Reflect(B& b) {
    UIGroupHelperBase::Reflect(b);
  }
};
