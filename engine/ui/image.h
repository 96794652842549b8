// Image: a sprite drawn in a rect, simple, 9-sliced, tiled or filled; RawImage: a texture.
//
// Sizes: a sprite pixel covers 1 / pixelsPerUnit reference pixels, where pixelsPerUnit =
// sprite.pixelsPerUnit / canvas.referencePixelsPerUnit (100 / 100 = 1 by default) times
// pixelsPerUnitMultiplier. Sliced and tiled images keep their corners at that size (borders shrink
// only when the rect is smaller than both borders together).
#pragma once

#include <memory>

#include "engine/ui/graphic.h"
#include "engine/render/texture.h"
#include "engine/ui/layout.h"

namespace eng {

class Sprite;
class Texture;

class Image : public MaskableGraphic, public ILayoutElement, public ICanvasRaycastFilter {
  ENG_COMPONENT(Image)
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Fill origins by method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom-left,
  // 1 top-left, 2 top-right, 3 bottom-right; Radial180 and Radial360 0 bottom, 1 left, 2 top, 3 right.

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void set_sprite(std::shared_ptr<Sprite> s);
  /// Drawn instead of sprite() while set.
  const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
  void set_overrideSprite(std::shared_ptr<Sprite> s);
  Type type() const { return type_; }
  void set_type(Type t);
  bool preserveAspect() const { return preserveAspect_; }
  void set_preserveAspect(bool v);
  bool fillCenter() const { return fillCenter_; }
  void set_fillCenter(bool v);
  FillMethod fillMethod() const { return fillMethod_; }
  void set_fillMethod(FillMethod m);
  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float v);
  bool fillClockwise() const { return fillClockwise_; }
  void set_fillClockwise(bool v);
  int fillOrigin() const { return fillOrigin_; }
  void set_fillOrigin(int o);
  /// Pointer hits need at least this alpha of the sprite's pixel (0 = any hit in the rect counts).
  float alphaHitTestMinimumThreshold = 0;
  float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
  void set_pixelsPerUnitMultiplier(float v);
  /// Sliced: up to four depths, in sprite pixels from each outer edge, where the corners and
  /// edges are cut (0 = unused; none = whole borders). The picture is the same; the canvas can
  /// then leave out the pieces on clear texels and draw those on opaque ones without blending
  /// (a soft shadow whose part under a card is clear, a panel's antialiased rim).
  Vector4 sliceCuts() const { return sliceCuts_; }
  void set_sliceCuts(Vector4 v);

  bool hasBorder() const;
  float pixelsPerUnit() const;
  /// Sizes the rect to the sprite's pixels / pixelsPerUnit (anchors collapse to anchorMin).
  void SetNativeSize();

  Texture* mainTexture() const override;
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

  template <class B>
  static void Reflect(B& b) {
    MaskableGraphic::Reflect(b);
    b.template Property<std::shared_ptr<Sprite>>(
        "sprite", [](const Image& i) { return i.sprite_; },
        [](Image& i, const std::shared_ptr<Sprite>& s) { i.set_sprite(s); });
    // "type" names the component in prefabs, so the image type goes by "imageType".
    b.template Property<Type>(
        "imageType", [](const Image& i) { return i.type_; }, [](Image& i, const Type& t) { i.set_type(t); });
    b.template Property<bool>(
        "preserveAspect", [](const Image& i) { return i.preserveAspect_; },
        [](Image& i, const bool& v) { i.set_preserveAspect(v); });
    b.template Property<bool>(
        "fillCenter", [](const Image& i) { return i.fillCenter_; }, [](Image& i, const bool& v) { i.set_fillCenter(v); });
    b.template Property<FillMethod>(
        "fillMethod", [](const Image& i) { return i.fillMethod_; },
        [](Image& i, const FillMethod& m) { i.set_fillMethod(m); });
    b.template Property<float>(
        "fillAmount", [](const Image& i) { return i.fillAmount_; },
        [](Image& i, const float& v) { i.set_fillAmount(v); });
    b.template Property<bool>(
        "fillClockwise", [](const Image& i) { return i.fillClockwise_; },
        [](Image& i, const bool& v) { i.set_fillClockwise(v); });
    b.template Property<int>(
        "fillOrigin", [](const Image& i) { return i.fillOrigin_; }, [](Image& i, const int& v) { i.set_fillOrigin(v); });
    b.Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
    b.template Property<float>(
        "pixelsPerUnitMultiplier", [](const Image& i) { return i.ppuMultiplier_; },
        [](Image& i, const float& v) { i.set_pixelsPerUnitMultiplier(v); });
    b.template Property<Vector4>(
        "sliceCuts", [](const Image& i) { return i.sliceCuts_; }, [](Image& i, const Vector4& v) { i.set_sliceCuts(v); });
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool PopulatesDisjointMesh() const override { return type_ == Type::Simple || type_ == Type::Sliced; }

 private:
  Vector4 OuterUV() const;
  Vector4 InnerUV() const;
  /// Drawing rect corners (x0, y0, x1, y1) in local space, aspect kept when asked.
  Vector4 DrawingDimensions(bool keepAspect) const;
  Rect PreserveAspect(Rect r, Vector2 spriteSize) const;
  Vector4 AdjustedBorders(Vector4 border, const Rect& rect) const;
  void GenerateSimple(VertexHelper& vh, bool keepAspect);
  void GenerateSliced(VertexHelper& vh);
  void GenerateSlicedCells(VertexHelper& vh, const float xs[4], const float ys[4], const float us[4], const float vs[4],
                           const Vector4& border, Color32 c);
  void GenerateTiled(VertexHelper& vh);
  void GenerateFilled(VertexHelper& vh, bool keepAspect);
  Vector2 MapCoordinate(Vector2 local, const Rect& rect) const;

  std::shared_ptr<Sprite> sprite_, overrideSprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  int fillOrigin_ = 0;
  float ppuMultiplier_ = 1;
  Vector4 sliceCuts_;
  bool warnedUnreadable_ = false;
};

class RawImage : public MaskableGraphic {
  ENG_COMPONENT(RawImage)
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void set_texture(std::shared_ptr<Texture> t);
  /// Part of the texture shown, in texture coordinates (0..1, bottom-left origin).
  Rect uvRect() const { return uvRect_; }
  void set_uvRect(Rect r);
  /// Sizes the rect to the texture's pixels times uvRect's size.
  void SetNativeSize();

  Texture* mainTexture() const override;

  template <class B>
  static void Reflect(B& b) {
    MaskableGraphic::Reflect(b);
    b.template Property<std::shared_ptr<Texture>>(
        "texture", [](const RawImage& i) { return i.texture_; },
        [](RawImage& i, const std::shared_ptr<Texture>& t) { i.set_texture(t); });
    b.template Property<Rect>(
        "uvRect", [](const RawImage& i) { return i.uvRect_; }, [](RawImage& i, const Rect& r) { i.set_uvRect(r); });
  }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace eng

ENG_ENUM_NAMES(eng::Image::Type, {"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3})
ENG_ENUM_NAMES(eng::Image::FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3},
               {"Radial360", 4})
