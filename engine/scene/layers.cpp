#include "engine/scene/layers.h"

#include <array>

namespace eng {

namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> n = [] {
    std::array<std::string, 32> a;
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
  auto& n = Names();
  for (int i = 0; i < 32; ++i)
    if (!n[i].empty() && n[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) { return (layer >= 0 && layer < 32) ? Names()[layer] : std::string(); }

int Layers::Define(const std::string& name, int preferred) {
  int existing = NameToLayer(name);
  if (existing >= 0) return existing;
  auto& n = Names();
  if (preferred >= 0 && preferred < 32 && n[preferred].empty()) {
    n[preferred] = name;
    return preferred;
  }
  for (int i = 8; i < 32; ++i)
    if (n[i].empty()) {
      n[i] = name;
      return i;
    }
  return -1;
}

uint32_t Layers::GetMask(std::initializer_list<const char*> names) {
  uint32_t m = 0;
  for (const char* s : names) {
    int l = NameToLayer(s);
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

}  // namespace eng
