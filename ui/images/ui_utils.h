// UIUtils: pictures into UI images, sprite renderers and raw images.
//
// Two schemes share this class:
//  - cached loads: a sprite of a sprite atlas, a whole atlas, a single sprite file or a texture is
//    loaded once through the resource component and kept in process-wide caches, so the next request
//    is served inside the call. Requests for a key that is loading wait in that key's list and are
//    served in request order. The caches take no part in reference counting and never evict on
//    their own (CleanCache empties all; Init the sprite and atlas caches);
//  - per-target loads with reference counting: each image or renderer gets at most one pooled load
//    task, the newest request wins, and every picture shown is recorded as a dependency of its
//    target under the owning form's (or entity's) object name, so closing the form releases them
//    all in one call (UnloadDependencyObjFromAsset).
//
// Paths: atlases "Assets/GameMain/{R}/{root}/{folder}/Atlas/{atlas}.spriteatlas" (the folder is the
// atlas name up to its first "_"); textures "Assets/GameMain/{R}/Texture/{path}.png".
// Main thread only; completions arrive in later frames from the resource component's update.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/entry/vyq_ui_image_cache.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "framework/pool/reference.h"

namespace eng {
class Asset;
class Camera;
class GameObject;
class RectTransform;
class Renderer;
class Text;
struct Rect;
class Image;
class Material;
class RawImage;
class Sprite;
class SpriteAtlas;
class SpriteRenderer;
class Texture;
}  // namespace eng

class VYQUGuiFormBase;

/// One waiting request of a cached load.
struct OnImageLoadTask {
  eng::Ref<eng::Image> Img;
  eng::Ref<eng::SpriteRenderer> Renderer;
  bool SetNativeSize = false;
  std::string AtlasImageName;
  std::function<void(const std::shared_ptr<eng::SpriteAtlas>&)> AtlasCallback;
  std::function<void(const std::shared_ptr<eng::Sprite>&)> SpriteCallback;
};

/// The per-target load task (pooled; one per image or renderer).
class LoadObjectTask : public fw::IReference {
 public:
  eng::Ref<eng::Image> Img;
  eng::Ref<eng::SpriteRenderer> Renderer;
  bool SetNativeSize = false;
  std::string AtlasImageName;
  /// Asset path of the newest request (the atlas, or the single sprite).
  std::string ImageName;
  /// Load keys still outstanding (atlas path + sprite name, or the sprite path), each once.
  std::vector<std::string> ReferencefilePath;
  /// Unscaled time of creation or of the last new request.
  float UseTimeStamp = 0;
  std::function<void(const std::shared_ptr<eng::Sprite>&)> ActionCallback;
  /// Owner (form or entity name) of the newest request.
  std::string FormName;
  /// The owner closed or hid while a load was in flight: whatever arrives is released.
  bool OwnerGone = false;
  /// The target was active in the scene at the newest request (a target that has gone inactive
  /// since gets nothing).
  bool TargetWasActive = false;

  static LoadObjectTask* Create();
  void Clear() override;
  bool CanRelease(float interval) const;
  void Release();
};

/// Path styles of single-sprite requests (LoadSprite).
enum class UIImagePathStyle : int {
  /// "Assets/GameMain/{R}/UI/{path}.png"
  UISprite = 1,
  /// "Assets/GameMain/{R}/Texture/{path}.png"
  Texture = 2,
  /// "Assets/GameMain/{R}/UI/{path}" (the path carries its extension)
  UIFullPath = 3,
  /// "Assets/GameMain/{R}/Modules/{path}"
  ModuleFullPath = 4,
};

class UIUtils {
 public:
  using SpriteCallback = std::function<void(const std::shared_ptr<eng::Sprite>&)>;
  using AtlasCallback = std::function<void(const std::shared_ptr<eng::SpriteAtlas>&)>;

  // ---- cached loads: atlas sprites ----
  static void ReplaceImageInAtlas(eng::Image* image, const std::string& atlasName, const std::string& spriteName,
                                  bool setNativeSize, const std::string& rootName);
  /// "atlas/sprite" under the root "UI".
  static void ReplaceImageInAtlas(eng::Image* image, const std::string& path, bool setNativeSize);
  static void ReplaceImageAtlasInModules(eng::Image* image, const std::string& atlasName, const std::string& spriteName,
                                         bool setNativeSize);
  static void ReplaceImageAtlasInModules(eng::Image* image, const std::string& path, bool setNativeSize);
  static void ReplaceImageInMAtlas(eng::Image* image, const std::string& path, bool setNativeSize);
  static void ReplaceSpriteRendererInAtlas(eng::SpriteRenderer* renderer, const std::string& atlasName,
                                           const std::string& spriteName, bool setNativeSize,
                                           const std::string& rootName);
  static void ReplaceSpriteRendererInAtlas(eng::SpriteRenderer* renderer, const std::string& path, bool setNativeSize);
  static void ReplaceSpriteRendererInMAtlas(eng::SpriteRenderer* renderer, const std::string& path, bool setNativeSize);
  static void ReplaceSpriteAtlasInModules(eng::SpriteRenderer* renderer, const std::string& atlasName,
                                          const std::string& spriteName, bool setNativeSize);

  // ---- cached loads: whole atlases ----
  static void ReplaceAtlasByRootName(const std::string& atlasName, AtlasCallback callback, const std::string& rootName);
  static void ReplaceAtlas(const std::string& atlasName, AtlasCallback callback);
  /// Under "Modules"; also the handler of the engine's late-bound atlas requests.
  static void ReplaceAtlas2(const std::string& atlasName, AtlasCallback callback);

  // ---- cached loads: single sprites and textures ----
  static void ReplaceUIImage(eng::Image* image, const std::string& imagePath, bool setNativeSize, int pathStyle,
                             SpriteCallback callback = nullptr);
  static void ReplaceModuleImage(eng::Image* image, const std::string& imagePath, bool setNativeSize, int pathStyle,
                                 SpriteCallback callback = nullptr);
  static void ReplaceSpriteRenderer(eng::SpriteRenderer* renderer, const std::string& imagePath, bool setNativeSize,
                                    int pathStyle, SpriteCallback callback = nullptr);
  static void ReplaceRawImageInTextures(eng::RawImage* rawImage, const std::string& texturePath);

  /// "{atlas}/{sprite}": the sprite cache key.
  static std::string FormatImagePath(std::string_view atlasName, std::string_view spriteName);
  /// The image's own native size, then scaled by pixels per unit / 100 when the sprite's differs from 100.
  static void SetNativeSize(eng::Image* image);
  /// Empties the sprite and atlas caches and forgets the grey material.
  static void Init();
  /// Empties every cache and table (shutdown for a restart or a quit).
  static void CleanCache();

  // ---- per-target loads with reference counting ----
  /// Shows a sprite of an atlas (atlasName not empty) or a single sprite (atlasName empty: the
  /// sprite name is a path with its extension under the root) in the image, recorded under the
  /// owner's name. Shown at once when the asset is already loaded; otherwise the newest request of
  /// the image wins when loads arrive.
  static void ReplaceImageSpriteAsset(const std::string& formName, eng::Image* image, const std::string& atlasName,
                                      const std::string& spriteName, bool setNativeSize, const std::string& rootName,
                                      SpriteCallback callback = nullptr);
  static void ReplaceImageSpriteAsset(VYQUGuiFormBase* form, eng::Image* image, const std::string& atlasName,
                                      const std::string& spriteName, bool setNativeSize, const std::string& rootName,
                                      SpriteCallback callback = nullptr);
  static void ReplaceImageSpriteAsset(VYQUGuiFormBase* form, eng::Image* image, const std::string& path,
                                      bool setNativeSize, const std::string& rootName, SpriteCallback callback = nullptr);
  static void ReplaceRendererSpriteAsset(const std::string& formName, eng::SpriteRenderer* renderer,
                                         const std::string& atlasName, const std::string& spriteName,
                                         bool setNativeSize, const std::string& rootName,
                                         SpriteCallback callback = nullptr);
  static void ReplaceRendererSpriteAsset(VYQUGuiFormBase* form, eng::SpriteRenderer* renderer,
                                         const std::string& atlasName, const std::string& spriteName,
                                         bool setNativeSize, const std::string& rootName,
                                         SpriteCallback callback = nullptr);
  static void ReplaceRendererSpriteAsset(VYQUGuiFormBase* form, eng::SpriteRenderer* renderer, const std::string& path,
                                         bool setNativeSize, const std::string& rootName,
                                         SpriteCallback callback = nullptr);
  /// Releases everything recorded under the form's object name, then drops idle tasks.
  static void UnloadDependencyObjFromAsset(VYQUGuiFormBase* form);
  static void UnloadDependencyObjFromAsset(const std::string& formName);
  /// Drops tasks idle for longer than the resource component's task interval (60 s).
  static void ReleaseUnusedTasks();

  // ---- remote pictures, grey, material loaders, captures and measures (ui_utils_remote.cpp) ----
  using FailAction = std::function<void()>;
  using MaterialCallback = std::function<void(const std::shared_ptr<eng::Material>&)>;
  using TextureCallback = std::function<void(const std::shared_ptr<eng::Texture>&)>;
  /// Disables the image and fetches the URL (through the installed web request); a decoded picture
  /// becomes a sprite of the whole texture (pivot at the centre or the lower-left corner) shown in
  /// the image, then `success` runs. An empty URL, a failed fetch or bytes that are no picture run
  /// `failure` (at once for the empty URL). Nothing is cached.
  static void GetNetImage(const std::string& url, eng::Image* image, SpriteCallback success, FailAction failure,
                          bool centerPivot);
  /// The same; a failure then shows the default "UI" sprite file (after the caller's action).
  static void GetNetImage(const std::string& url, eng::Image* image, const std::string& defaultImagePath,
                          SpriteCallback success, FailAction failure, bool centerPivot);
  /// The same; a failure then shows the default atlas sprite.
  static void GetNetImage(const std::string& url, eng::Image* image, const std::string& defaultAtlas,
                          const std::string& defaultSprite, SpriteCallback success, FailAction failure,
                          const std::string& rootName, bool centerPivot);
  /// Greys (shared "GrayImage" material) or restores every UI image under the root, inactive ones too.
  static void SetGray(eng::GameObject* root, bool grey, const std::string& rootName);
  static void SetGray(eng::Image* image, bool grey, const std::string& rootName);
  /// The shared grey material into the image; the first material loaded fills the slot for good.
  static void ReplaceImageMaterial(eng::Image* image, const std::string& materialPath, const std::string& rootName);
  static void ReplaceMaterialTexture(eng::Renderer* renderer, int materialIndex, const std::string& texturePath);
  static void ReplaceMaterialTexture(const std::shared_ptr<eng::Material>& material, const std::string& texturePath);
  static void ReplaceMaterialEmissionTexture(const std::shared_ptr<eng::Material>& material,
                                             const std::string& emissionTexturePath);
  static void ReplaceMaterialEmissionTexture(const std::shared_ptr<eng::Material>& material,
                                             const std::shared_ptr<eng::Texture>& mainTexture,
                                             const std::shared_ptr<eng::Texture>& emissionTexture);
  static void ReplaceMaterial(eng::Renderer* renderer, int materialIndex, const std::string& materialPath);
  static void ReplaceMaterial(const std::string& materialPath, MaterialCallback success);
  static void OutputTexture(const std::string& texturePath, TextureCallback action);
  static void OutputMaterial(const std::string& materialPath, MaterialCallback action, bool otherFolder);
  /// Routine: at the end of the frame captures the element's screen rectangle as "screenShot".
  static eng::Routine CaptureVYQScreenShot(eng::RectTransform* element);
  /// A texture of the screen rectangle (clamped to the screen), written as "<CacheImage>/<name>.png"
  /// when `save`; null when nothing of it is on the screen. A file that cannot be written is logged.
  static std::shared_ptr<eng::Texture> CaptureVYQScreenShot(eng::Rect rect, const std::string& name);
  static std::shared_ptr<eng::Texture> CaptureVYQScreenShot(eng::Rect rect, bool save, const std::string& name);
  /// What the camera renders in the rectangle (clamped to the screen), written as above.
  static std::shared_ptr<eng::Texture> CaptureCamera(eng::Camera* camera, eng::Rect rect, const std::string& name);
  /// The element's screen rectangle through the camera (null: overlay).
  static eng::Rect GetScreenCoordinates(eng::RectTransform* element, eng::Camera* camera);
  /// The capture file of a name: characters that could leave the folder are dropped.
  static std::string CaptureFilePath(const std::string& name);
  /// 1 below a 1920-pixel-high screen, else screen height / 1920.
  static float GetHeightScale();
  /// Summed glyph advance of the text (only up to the first line feed with `firstLineOnly`).
  static float GetTextWidth(eng::Text* text, bool firstLineOnly);
  /// Every particle renderer under the target gets the nearest canvas's order (at or above the
  /// element) plus `zOrder`.
  static void SetParticleOrder(eng::GameObject* element, eng::GameObject* target, int zOrder);
  static void SetParticleOrder(eng::GameObject* target, int order, int zOrder);

  // ---- inspection (tests, debugger) ----
  static bool HasCachedSprite(const std::string& key) { return SpriteDict().count(key) != 0; }
  static bool HasCachedAtlas(const std::string& atlasName) { return AtlasDict().count(atlasName) != 0; }
  static int LoadTaskCount() { return int(LoadTasks().size()); }
  static const LoadObjectTask* GetLoadTask(const eng::Object* target);
  /// Requests waiting for the key's load, and whether that load is in flight.
  static int WaitingCount(const std::string& key);
  static bool IsLoading(const std::string& key);
  /// Late-bound atlas requests are answered while registered.
  static bool IsAtlasHandlerRegistered() { return s_atlasHandler != 0; }

  /// The entry base's view of this class (CleanCache and the late atlas handler).
  static IVYQUIImageCache* ImageCache();

 private:
  struct Waiting {
    std::vector<OnImageLoadTask> tasks;
    bool inFlight = false;
  };
  static std::unordered_map<std::string, std::shared_ptr<eng::SpriteAtlas>>& AtlasDict();
  static std::unordered_map<std::string, std::shared_ptr<eng::Sprite>>& SpriteDict();
  static std::unordered_map<std::string, Waiting>& OnLoadTask();
  static std::unordered_map<std::string, std::shared_ptr<eng::Texture>>& TextureDict();
  static std::unordered_map<int, LoadObjectTask*>& LoadTasks();
  static std::shared_ptr<eng::Material>& GrayMaterial();

  static void LoadAtlas(const std::string& atlasName, const std::string& rootName);
  static void LoadSprite(const std::string& imagePath, int pathStyle);
  static void SingleSprite(eng::Image* image, eng::SpriteRenderer* renderer, const std::string& imagePath,
                           bool setNativeSize, int pathStyle, SpriteCallback callback, const char* errorName);
  static void AtlasSprite(eng::Image* image, eng::SpriteRenderer* renderer, const std::string& atlasName,
                          const std::string& spriteName, bool setNativeSize, const std::string& rootName,
                          const char* errorName);

  // Per-target steps.
  static void Core(const std::string& formName, eng::Image* image, eng::SpriteRenderer* renderer,
                   const std::string& atlasName, const std::string& spriteName, bool setNativeSize,
                   const std::string& rootName, SpriteCallback callback);
  static void HandleExistingAsset(const eng::Object* target, bool isAtlas, const std::string& assetPath,
                                  const std::string& spriteName);
  static void ApplyAsset(eng::Image* image, eng::SpriteRenderer* renderer, const std::shared_ptr<eng::Asset>& asset,
                         const std::string& spriteName, bool setNativeSize, const SpriteCallback& callback);
  static void HandleNewAssetLoad(const std::string& formName, eng::Image* image, eng::SpriteRenderer* renderer,
                                 const std::string& atlasName, const std::string& assetPath,
                                 const std::string& spriteName, bool setNativeSize, SpriteCallback callback);
  static void LoadTarget(const std::string& formName, const eng::Object* target, bool isAtlas,
                         const std::string& assetPath, const std::string& nameForLog);
  static void OnTargetLoaded(int targetId, bool isAtlas, const std::string& formName, const std::string& assetPath,
                             const std::shared_ptr<eng::Asset>& asset);
  static void DropTask(int targetId);

  static inline int s_atlasHandler = 0;  // the engine's handler id while registered
  friend class UIUtilsImageCache;
};
