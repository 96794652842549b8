// Lowers the render resolution on phones with little memory: picks a design size by the device's
// memory and sets the screen resolution to that size fitted to the screen's aspect ratio. The
// first SetDesignContentScale comes from outside (a scene or start-up step); after that the
// component re-applies the same size whenever the game resumes from a pause.
#pragma once

#include <vector>

#include "engine/scene/game_object.h"

class VYQDynamicSetResolution : public eng::Component {
  ENG_COMPONENT(VYQDynamicSetResolution)
 public:
  enum class RAMRunLevel { Default = 0, RAM5M = 1, RAM1G = 2, RAM2G = 3, RAM3G = 4 };

  RAMRunLevel RAMLevel() const { return mRAMLevel; }
  void set_RAMLevel(RAMRunLevel level) { mRAMLevel = level; }

  /// Level from the system memory (1 GB or less: 1, ... 4 GB or less: 4; more keeps the level) and
  /// the design size of that level.
  void CheckRAMRunLevel();
  /// Computes the resolution once (the design size widened or heightened to the screen's ratio,
  /// used only when narrower than the screen) and sets it; later calls set the same size again.
  void SetDesignContentScale();

  void OnApplicationPause(bool paused) override;

  /// One design size per RAMRunLevel value.
  std::vector<eng::Vector2> DesignList = std::vector<eng::Vector2>(5);
  int DesignWidth = 0;
  int DesignHeight = 0;
  /// The resolution to set; 0 until computed (or set in the scene).
  int ScaleWidth = 0;
  int ScaleHeight = 0;
  bool doDesignContentScale() const { return mDoDesignContentScale; }

  template <class B>
  static void Reflect(B& b) {
    eng::Component::Reflect(b);
    b.Field("RAMLevel", &VYQDynamicSetResolution::mRAMLevel);
    b.Field("DesignList", &VYQDynamicSetResolution::DesignList);
    b.Field("ScaleWidth", &VYQDynamicSetResolution::ScaleWidth);
    b.Field("ScaleHeight", &VYQDynamicSetResolution::ScaleHeight);
  }

 private:
  RAMRunLevel mRAMLevel = RAMRunLevel::Default;
  bool mDoDesignContentScale = false;
  bool mSizeFixed = false;  // the parity step has run: later calls re-apply this size
};

ENG_ENUM_NAMES(VYQDynamicSetResolution::RAMRunLevel, {"Default", 0}, {"RAM5M", 1}, {"RAM1G", 2}, {"RAM2G", 3},
               {"RAM3G", 4})
