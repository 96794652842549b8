// Textures (CPU pixels plus a lazily made SDL texture), render textures, sprites and sprite atlases.
//
// A texture decoded from a picture (a file, an asset or bytes) lets its CPU pixels go once they are
// uploaded, and decodes them again when something reads them: the driver keeps its own copy, and
// few pictures are ever read back.
//
// Pixel coordinates of GetPixel/SetPixel and sprite rects have their origin at the bottom-left of
// the texture, like texture coordinates; Bitmap rows (image()) are stored top row first.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/math.h"
#include "engine/render/alpha_coverage.h"
#include "engine/render/graphics.h"

namespace eng {

enum class FilterMode { Point, Bilinear, Trilinear };

class RenderTexture;

class Texture : public Asset {
 public:
  Texture() = default;
  /// Transparent black w x h pixels.
  Texture(int w, int h);
  ~Texture() override;

  static std::shared_ptr<Texture> Create(int w, int h, Color32 fill = {0, 0, 0, 0});
  static std::shared_ptr<Texture> FromImage(Bitmap img);
  /// Decodes PNG, JPEG or SVG bytes. SVG is rasterised at width x height when both are given (else
  /// its own size); other formats are decoded at their own size and scaled when a size is given.
  /// Null with a log line on bad data.
  static std::shared_ptr<Texture> Decode(const std::string& bytes, int width = 0, int height = 0,
                                         const std::string& nameForLog = "");
  /// Reads and decodes a file of the file system.
  static std::shared_ptr<Texture> LoadFile(const std::string& fsPath, int width = 0, int height = 0);
  /// An "Assets/..." image at a requested size (not cached; SVG is rasterised at that size).
  static std::shared_ptr<Texture> LoadSized(const std::string& assetPath, int width, int height);

  /// Replaces the contents with decoded image bytes; false (and unchanged) on bad data.
  bool LoadImage(const std::string& bytes);
  /// New size; contents become transparent black.
  void Reinitialize(int w, int h);

  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode() const { return filter_; }
  void set_filterMode(FilterMode f);
  /// False after Apply(true) or UploadPixels: the CPU copy no longer matches what is drawn.
  bool isReadable() const { return readable_; }
  /// True while the CPU pixels are let go after upload (they are decoded again on a read).
  bool pixelsReleased() const { return released_; }
  /// True while Apply(true) found only transparent black: no device copy of its own is made until
  /// pixels are uploaded or written, and it draws as before.
  bool heldAsClear() const { return clearUnmade_; }

  // CPU pixels (bottom-left origin). Changes show after Apply().
  Color32 GetPixel(int x, int y) const;
  /// Bilinear sample at texture coordinates (0,0 = bottom-left).
  Color GetPixelBilinear(float u, float v) const;
  void SetPixel(int x, int y, Color32 c);
  /// All pixels, bottom row first.
  std::vector<Color32> GetPixels32() const;
  void SetPixels32(const std::vector<Color32>& pixels);
  /// A block of w x h pixels at (x, y), bottom row first.
  void SetPixels(int x, int y, int w, int h, const Color32* pixels);
  const Bitmap& image() const {
    KeepPixels();
    return image_;
  }
  /// Direct access to the rows (top row first); call Apply or MarkDirty after writing.
  Bitmap& mutableImage() {
    OwnPixels();
    return image_;
  }

  /// Sends CPU changes to the device copy at the next draw. makeNoLongerReadable frees the CPU copy.
  void Apply(bool makeNoLongerReadable = false);
  /// Marks a region (top-left pixel rectangle) for upload at the next draw.
  void MarkDirty(const RectInt& topLeftRegion);
  /// Copies RGBA rows straight into the device texture (video frames); the CPU copy is not kept.
  /// `opaque`: the caller knows every texel has alpha 255, so draws of it need no blending.
  void UploadPixels(const uint8_t* rgba, int pitch, bool opaque = false);
  /// Lets the device copy and the CPU pixels go: the texture draws as transparent black from the
  /// shared clear pixel (heldAsClear) until pixels are uploaded or written. For a target nobody
  /// sees for now (a pooled form's video). Render textures keep theirs.
  void HoldAsClear();

  /// The device texture, made or refreshed on first use after a change; null without graphics.
  virtual SDL_Texture* GetSDLTexture();

  /// Greyscale copy for the grey material, made on the CPU and cached until the next change.
  Texture* GetGreyVariant();
  /// White copy that keeps the alpha, for light drawn through the picture's shape (flow light);
  /// cached like the grey copy. The texture itself when it has no CPU pixels.
  Texture* GetLightMaskVariant();

  /// Copies a block of the last drawn frame (source = null) or of a render texture into the CPU
  /// pixels at (destX, destY). `source` is in pixels with a bottom-left origin. Call Apply to draw.
  bool ReadPixels(RenderTexture* source, RectInt sourceRect, int destX, int destY);

  /// Encodes the CPU pixels. False with a log line on failure.
  bool EncodeToPNG(std::string& out) const;
  bool EncodeToJPG(std::string& out, int quality = 90) const;

  /// Bumps on every change of contents (for caches of derived data).
  uint32_t version() const { return version_; }

  /// Where a decoded picture is opaque or clear, made at its upload; null for pixels the game writes
  /// (glyph pages, video frames, render targets) or before the first upload.
  const AlphaCoverage* alphaCoverage() const {
    return coverageVersion_ == version_ && coverage_.built() ? &coverage_ : nullptr;
  }

 protected:
  void ReleaseDevice();
  bool DeviceValid() const;
  /// Makes the device texture if there is none or it belonged to a lost renderer: true when made now
  /// (it needs all its pixels). Needs a renderer; sdl_ stays null if the driver refuses.
  bool MakeDevice(SDL_Renderer* renderer);
  /// Makes the pixels again from the picture they were decoded from (sized to the texture).
  bool RemakePixels(Bitmap& out) const;
  /// The pixels for one read: the kept ones, or ones decoded into `scratch` and not kept.
  const Bitmap& PixelsForRead(Bitmap& scratch) const;
  void CopyPixels(Bitmap& out) const;
  /// Brings let-go pixels back and keeps them from now on (a texture read once is read again).
  void KeepPixels() const;
  /// As KeepPixels, for a write: the CPU pixels become the only copy.
  void OwnPixels();
  /// How to make the pixels just set again; empty when the CPU pixels are the only copy.
  void SetRemake(std::function<bool(Bitmap&)> remake);
  mutable Bitmap image_;
  std::function<bool(Bitmap&)> remake_;
  /// False for pixels the game writes though it remakes them from a copy of its own (glyph pages).
  bool coverageFromRemake_ = true;
  mutable bool released_ = false;
  /// Let go while all transparent black: drawn from one shared clear pixel until written.
  bool clearUnmade_ = false;
  mutable bool keepPixels_ = false;
  int width_ = 0, height_ = 0;
  SDL_Texture* sdl_ = nullptr;
  uint64_t epoch_ = 0;
  bool dirty_ = true;
  bool fullDirty_ = true;
  RectInt dirtyRect_;
  bool readable_ = true;
  FilterMode filter_ = FilterMode::Bilinear;
  uint32_t version_ = 1;
  std::unique_ptr<Texture> grey_;
  uint32_t greyVersion_ = 0;
  std::unique_ptr<Texture> lightMask_;
  uint32_t lightMaskVersion_ = 0;
  AlphaCoverage coverage_;
  uint32_t coverageVersion_ = 0;
};

/// A texture cameras can draw into (SDL_TEXTUREACCESS_TARGET). Pixels are read back on request.
class RenderTexture : public Texture {
 public:
  /// depth is accepted for compatibility (the renderer sorts instead of using a depth buffer).
  RenderTexture(int w, int h, int depth = 0);
  static std::shared_ptr<RenderTexture> Create(int w, int h, int depth = 0) {
    return std::make_shared<RenderTexture>(w, h, depth);
  }
  int depth() const { return depth_; }
  SDL_Texture* GetSDLTexture() override;
  /// Copies the device pixels into the CPU image (image(), GetPixel). False without graphics.
  bool ReadBack();
  /// Same as ReadBack, into a separate image.
  bool ReadPixels(Bitmap& out);
  /// Frees the device texture; it is made again (cleared) on next use.
  void Release() { ReleaseDevice(); }
  /// Fills the whole target with a colour.
  void Clear(Color c);

 private:
  int depth_ = 0;
};

/// A rectangle of a texture with a pivot, a pixels-per-unit scale and a 9-slice border.
class Sprite : public Asset {
 public:
  /// rect in texture pixels (bottom-left origin); pivot normalised within the rect; border is
  /// left, bottom, right, top in pixels.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f, Vector4 border = {});
  /// The whole texture, pivot at the centre.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

  std::shared_ptr<Texture> texture;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  Vector4 border;
  /// The atlas tag of a late-bound sprite (SpriteAtlasManager), "" for any other.
  std::string lateAtlasTag;
  /// A late-bound sprite whose atlas has not arrived: drawn as nothing.
  bool waitingForAtlas() const { return !texture && !lateAtlasTag.empty(); }

  Rect textureRect() const { return rect; }
  /// Size in world units (rect size / pixelsPerUnit).
  Vector2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
  /// Local bounds in world units around the pivot.
  Bounds bounds() const;
  /// Texture coordinates (top-left origin, as the draw list uses) of a point given in pixels from
  /// the rect's bottom-left corner.
  Vector2 UV(float px, float py) const;
};

/// Named sprites of one sheet (a PNG/SVG plus a JSON of rects) or of a folder of images.
class SpriteAtlas : public Asset {
 public:
  /// Null (and a warning) when absent.
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
  bool HasSprite(const std::string& name) const { return sprites_.count(name) > 0; }
  int spriteCount() const { return int(sprites_.size()); }
  void GetSpriteNames(std::vector<std::string>& out) const;
  void Add(const std::string& name, std::shared_ptr<Sprite> s);

  /// Parses the sheet description; `baseDir` is the "Assets/..." folder that relative paths use.
  static std::shared_ptr<SpriteAtlas> FromJson(const std::string& jsonText, const std::string& baseDir,
                                               const std::string& nameForLog);
  /// Every .png/.jpg/.jpeg/.svg file of a folder (file system path), named by file name without extension.
  static std::shared_ptr<SpriteAtlas> FromFolder(const std::string& fsDir);
  /// Draws the SVG sheet of the atlas at `assetPath` now, on any thread, for a load of it to come
  /// (its worker step and FromJson take what was drawn while the handle lives). Null when it has
  /// no SVG sheet, or when this start drew that sheet already.
  static std::shared_ptr<void> DrawSheetAhead(const std::string& assetPath);

 private:
  std::map<std::string, std::shared_ptr<Sprite>> sprites_;
};

/// Registers the Texture, Sprite and SpriteAtlas loaders (called once by the module's registration).
void RegisterTextureLoaders();

}  // namespace eng
