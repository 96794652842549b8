// Mesh effects of UI graphics: Shadow (a tinted copy drawn behind, offset) and Outline (four copies).
#pragma once

#include <vector>

#include "engine/ui/graphic.h"

namespace eng {

class Shadow : public BaseMeshEffect {
  ENG_COMPONENT(Shadow)
 public:
  Color effectColor() const { return effectColor_; }
  void set_effectColor(Color c);
  /// Offset in local units (kept within +-600).
  Vector2 effectDistance() const { return effectDistance_; }
  void set_effectDistance(Vector2 d);
  /// The copies' alpha is multiplied by each vertex's own alpha.
  bool useGraphicAlpha() const { return useGraphicAlpha_; }
  void set_useGraphicAlpha(bool v);

  void ModifyMesh(VertexHelper& vh) override;

  template <class B>
  static void Reflect(B& b) {
    BaseMeshEffect::Reflect(b);
    b.template Property<Color>(
        "effectColor", [](const Shadow& s) { return s.effectColor_; }, [](Shadow& s, const Color& c) { s.set_effectColor(c); });
    b.template Property<Vector2>(
        "effectDistance", [](const Shadow& s) { return s.effectDistance_; },
        [](Shadow& s, const Vector2& d) { s.set_effectDistance(d); });
    b.template Property<bool>(
        "useGraphicAlpha", [](const Shadow& s) { return s.useGraphicAlpha_; },
        [](Shadow& s, const bool& v) { s.set_useGraphicAlpha(v); });
  }

 protected:
  /// Appends a copy of verts[start, end) and turns the originals into the offset, tinted copy, so
  /// the copy draws first (behind).
  void ApplyShadow(std::vector<UIVertex>& verts, Color32 color, int start, int end, float x, float y) const;

 private:
  Color effectColor_{0, 0, 0, 0.5f};
  Vector2 effectDistance_{1, -1};
  bool useGraphicAlpha_ = true;
};

class Outline : public Shadow {
  ENG_COMPONENT(Outline)
 public:
  void ModifyMesh(VertexHelper& vh) override;
  template <class B>
  static void Reflect(B& b) {
    Shadow::Reflect(b);
  }
};

}  // namespace eng
