// Named layers (0..31) and layer masks, shared by rendering (culling masks) and physics.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace eng {

class Layers {
 public:
  /// Layer index by name, -1 when unknown. Built-in: 0 "Default", 1 "TransparentFX",
  /// 2 "Ignore Raycast", 4 "Water", 5 "UI". Games add their own with Define.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  /// Names a free layer slot (or returns the existing index). -1 when all 32 are used.
  static int Define(const std::string& name, int preferredIndex = -1);
  /// Mask of the named layers; unknown names are ignored.
  static uint32_t GetMask(std::initializer_list<const char*> names);
};

}  // namespace eng
