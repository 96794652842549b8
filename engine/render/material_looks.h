// Looks of material kinds that would need a shader: SDL's renderer has none, so the UI canvas
// builds them from triangles on the CPU. Both work on a graphic's triangle list in its local space.
//
// FlowLight: a slanted light band moves across the graphic. It is cut from the graphic's own
// triangles, so it never leaves them, and drawn additively through the texture's alpha (see
// Texture::GetLightMaskVariant), so it lights only what the picture covers.
// Outline: the glyph quads an outline effect grew (texture box of each glyph in uv1/uv2) are drawn
// back at their own size, first eight times in the outline colour around each glyph, then as text.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace eng {

class Material;

/// A vertex of a UI triangle list: local position, colour, texture coordinates (top-left origin)
/// and the texture page it samples.
struct LookVertex {
  Vector3 position;
  Color32 color;
  Vector2 uv;
  uint8_t page = 0;
};

/// The light band of a "FlowLight" material: the sweep of its "_MoveTime", or for a shine material
/// (one with "_Duration" and no "_FlowlightColor") the shine of the given time in seconds.
class FlowLightBand {
 public:
  explicit FlowLightBand(const Material& m, float time = 0);

  /// Where a point lies across the band: normalised over the lit area (0..1 both ways, y up), the
  /// result is in widths of the area from the broad band's centre line, positive ahead of it.
  float Coordinate(Vector2 normalised) const;
  /// Light strength 0..1 (before the colour's alpha) at a band coordinate.
  float Strength(float d) const;
  /// Centre of the broad band along x at mid-height, in widths of the area (0 = left edge).
  float centre() const { return centre_; }
  Color color() const { return color_; }

  /// Appends the lit parts of the triangles `idx` of `v` (whose bounds are the lit area) to
  /// `out`/`outIdx`: same positions, uv and pages, the light colour, strength in alpha times the
  /// source alpha. Appends nothing while the band is outside the area.
  void Append(const std::vector<LookVertex>& v, const std::vector<int>& idx, std::vector<LookVertex>& out,
              std::vector<int>& outIdx) const;

 private:
  Color color_;
  float power_, broad_, narrow_, trail_, skew_, centre_;
  std::vector<float> cuts_;  // band coordinates between which the strength is drawn linear
};

/// The outline look of grown glyph quads. `boxes` holds each vertex's ungrown texture box
/// (min u, min v, max u, max v; top-left origin), all zero where a vertex has none (drawn as it is).
/// The margin and ring width are "_OutlineWidth", the ring colour "_OutlineColor". False (nothing
/// written) when the material has no width or the mesh no boxes.
bool BuildOutlineLook(const Material& m, const std::vector<LookVertex>& v, const std::vector<Vector4>& boxes,
                      const std::vector<int>& idx, std::vector<LookVertex>& out, std::vector<int>& outIdx);

}  // namespace eng
