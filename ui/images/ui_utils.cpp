/*
 * Puts sprites and textures on images and renderers, loading them when needed, in two separate
 * ways. The cached functions share results by name in static maps, and requests for a name that is
 * still loading wait together in OnLoadTask(). The per-target functions, which go through Core(),
 * keep one LoadObjectTask per target in LoadTasks() and record each shown asset with the resource
 * component under a form name, so that a form's assets can be given up together. In both ways the
 * result may arrive after the call has returned, so targets are checked again on arrival.
 * UIUtilsImageCache passes cleaning, atlas requests and unloading on to these functions.
 */
#include "ui/images/ui_utils.h"

#include "engine/render/sprite_atlas_manager.h"

#include <algorithm>
#include <exception>
#include <typeindex>

#include "core/config/vyq_asset_utility.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/text/vyq_string.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas_manager.h"
#include "engine/render/texture.h"
#include "engine/runtime/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/base/asset_loader.h"
#include "framework/pool/reference_pool.h"
#include "framework/resource/resource_component.h"
#include "ui/forms/vyq_ugui_form_base.h"

namespace {

using SpritePtr = std::shared_ptr<eng::Sprite>;

// A sprite over a whole texture, pivot at the centre.
SpritePtr WrapTexture(const std::shared_ptr<eng::Texture>& t) {
  // The rectangle is in the texture's own pixels, so a 256 by 128 texture gives a sprite of that
  // whole area.
  return eng::Sprite::Create(t, eng::Rect(0, 0, float(t->width()), float(t->height())), {0.5f, 0.5f});
}

// A loaded sprite, or a texture made into one; null for any other asset.
SpritePtr AsSprite(const std::shared_ptr<eng::Asset>& asset) {
  if (auto s = std::dynamic_pointer_cast<eng::Sprite>(asset)) return s;
  if (auto t = std::dynamic_pointer_cast<eng::Texture>(asset)) return WrapTexture(t);
  return nullptr;
}

void Enable(eng::Image* image) {
  // The flag is written only when it changes, so an image that is already on does not go through
  // set_enabled() again. The other three helpers do the same.
  if (image && !image->enabled()) image->set_enabled(true);
}
void Disable(eng::Image* image) {
  if (image && image->enabled()) image->set_enabled(false);
}
void Enable(eng::SpriteRenderer* r) {
  if (r && !r->enabled()) r->set_enabled(true);
}
void Disable(eng::SpriteRenderer* r) {
  if (r && r->enabled()) r->set_enabled(false);
}

// Sets a renderer's sprite; its size stays as it was unless native size is asked, then it takes
// the sprite's own size.
void SetRendererSprite(eng::SpriteRenderer* r, const SpritePtr& sprite, bool nativeSize) {
  // Read before the sprite is assigned, so the old size can be written back. With nativeSize but a
  // null sprite, the old size is kept as well.
  eng::Vector2 size = r->size;
  r->sprite = sprite;
  r->size = (nativeSize && sprite) ? sprite->size() : size;
}

std::string AtlasAssetPath(const std::string& atlasName, const std::string& root) {
  return VYQAssetUtility::GetAtlasAsset(atlasName, root);
}

// Splits "atlas/sprite" at its last "/". A path without one is refused with an error line.
bool SplitPath(const std::string& path, std::string& atlas, std::string& sprite, const char* caller) {
  // "common/icons/star" gives the atlas "common/icons" and the sprite "star". When the path is
  // refused, neither output is touched.
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    VYQDebug::Error(std::string(caller) + ": '" + path + "' is not an atlas/sprite path");
    return false;
  }
  atlas = path.substr(0, slash);
  sprite = path.substr(slash + 1);
  return true;
}

fw::ResourceComponent* Resource() { return VYQGameEntryBase::Resource(); }

// Gives back one load made through fw::AssetLoader(). The callbacks use it for results they do not
// keep; a null asset is ignored.
void ReleaseLoad(const std::shared_ptr<eng::Asset>& asset) {
  if (asset) fw::AssetLoader().UnloadAsset(asset);
}

float TaskInterval() {
  fw::ResourceComponent* r = Resource();
  // Without a resource component, tasks count as idle after 60 units of unscaledTime.
  return r ? r->ResourceAutoTaskReleaseInterval() : 60.0f;
}

}  // namespace

// ---- LoadObjectTask ------------------------------------------------------------------------------

LoadObjectTask* LoadObjectTask::Create() {
  auto* t = fw::ReferencePool::Acquire<LoadObjectTask>();
  // Clearing here means a task taken from the pool carries no target, callback or key over from
  // its last use, and its idle time starts now.
  t->Clear();
  return t;
}

void LoadObjectTask::Clear() {
  Img.reset();
  Renderer.reset();
  ActionCallback = nullptr;
  SetNativeSize = false;
  AtlasImageName.clear();
  ImageName.clear();
  FormName.clear();
  OwnerGone = false;
  TargetWasActive = false;
  UseTimeStamp = eng::Time::unscaledTime();
  ReferencefilePath.clear();
}

// The comparison is strict: with a stamp of 100 and an interval of 60, the task may go only once
// the time is past 160.
bool LoadObjectTask::CanRelease(float interval) const { return UseTimeStamp + interval < eng::Time::unscaledTime(); }

// The pool may hand the object out again after this, so the caller must also remove its pointer
// from LoadTasks() and stop using it.
void LoadObjectTask::Release() { fw::ReferencePool::Release(this); }

// ---- static state ----------------------------------------------------------------------------------

std::unordered_map<std::string, std::shared_ptr<eng::SpriteAtlas>>& UIUtils::AtlasDict() {
  static std::unordered_map<std::string, std::shared_ptr<eng::SpriteAtlas>> m;
  return m;
}
// Holds both atlas sprites, under "atlas/sprite", and single sprites, under their image path. A
// null value is a valid entry: it records that the atlas gave no such sprite.
std::unordered_map<std::string, std::shared_ptr<eng::Sprite>>& UIUtils::SpriteDict() {
  static std::unordered_map<std::string, std::shared_ptr<eng::Sprite>> m;
  return m;
}
// Requests waiting for a cached load, keyed by atlas name or image path. The inFlight flag of an
// entry ensures that the first request starts the load and the later ones only join the list.
std::unordered_map<std::string, UIUtils::Waiting>& UIUtils::OnLoadTask() {
  static std::unordered_map<std::string, Waiting> m;
  return m;
}
std::unordered_map<std::string, std::shared_ptr<eng::Texture>>& UIUtils::TextureDict() {
  static std::unordered_map<std::string, std::shared_ptr<eng::Texture>> m;
  return m;
}
// Per-target tasks by the target's instance id, at most one for each target. The map holds the
// tasks until DropTask() or CleanCache() returns them to the pool.
std::unordered_map<int, LoadObjectTask*>& UIUtils::LoadTasks() {
  static std::unordered_map<int, LoadObjectTask*> m;
  return m;
}
std::shared_ptr<eng::Material>& UIUtils::GrayMaterial() {
  static std::shared_ptr<eng::Material> m;
  return m;
}

std::string UIUtils::FormatImagePath(std::string_view atlasName, std::string_view spriteName) {
  std::string s(atlasName);
  s += '/';
  s += spriteName;
  return s;
}

// Leaves waiting lists, per-target tasks and textures alone; CleanCache() is the one that empties
// those too.
void UIUtils::Init() {
  SpriteDict().clear();
  AtlasDict().clear();
  GrayMaterial().reset();
}

// Loads under way are not cancelled. When one ends later, LoadAtlas() and LoadSprite() still cache
// a good result but find nobody to show it to, while OnTargetLoaded() finds no task and gives its
// asset back.
void UIUtils::CleanCache() {
  GrayMaterial().reset();
  SpriteDict().clear();
  AtlasDict().clear();
  OnLoadTask().clear();
  for (auto& [id, task] : LoadTasks()) task->Release();
  LoadTasks().clear();
  TextureDict().clear();
}

// The task belongs to the pool, so the pointer holds only until the task is dropped. Null means
// that no task exists for the target.
const LoadObjectTask* UIUtils::GetLoadTask(const eng::Object* target) {
  if (!target) return nullptr;
  auto it = LoadTasks().find(target->GetInstanceID());
  return it == LoadTasks().end() ? nullptr : it->second;
}

int UIUtils::WaitingCount(const std::string& key) {
  auto it = OnLoadTask().find(key);
  return it == OnLoadTask().end() ? 0 : int(it->second.tasks.size());
}

// An entry can outlive its load: after success it stays in the map with an empty list and inFlight
// false. That is why the flag is tested and not just the key.
bool UIUtils::IsLoading(const std::string& key) {
  auto it = OnLoadTask().find(key);
  return it != OnLoadTask().end() && it->second.inFlight;
}

// Sizes the image by the engine's rule, then scales the result by pixelsPerUnit / 100. With 200
// pixels per unit and a rect of 50 by 30 after the engine's step, k is 2 and the rect becomes 100
// by 60.
void UIUtils::SetNativeSize(eng::Image* image) {
  if (!image) return;
  image->SetNativeSize();
  const eng::Sprite* sprite = image->sprite().get();
  if (!sprite || sprite->pixelsPerUnit == 100.0f) return;
  auto* rect = dynamic_cast<eng::RectTransform*>(image->transform());
  if (!rect) return;
  const float k = sprite->pixelsPerUnit / 100.0f;
  // Must be read after image->SetNativeSize(), since that is the size to scale, and before the two
  // calls below, which change it.
  eng::Vector2 size = rect->rect().size();
  rect->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Horizontal, size.x * k);
  rect->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, size.y * k);
}

// ---- cached loads: atlas sprites -----------------------------------------------------------------

void UIUtils::AtlasSprite(eng::Image* image, eng::SpriteRenderer* renderer, const std::string& atlasName,
                          const std::string& spriteName, bool setNativeSize, const std::string& rootName,
                          const char* errorName) {
  if (!image && !renderer) {
    VYQDebug::Error(VYQString::Format("{0} obj is null,{1}-{2}", errorName, atlasName, spriteName));
    return;
  }
  const std::string key = FormatImagePath(atlasName, spriteName);
  auto show = [&](const SpritePtr& sprite) {
    if (image) {
      Enable(image);
      image->set_sprite(sprite);
      if (setNativeSize) SetNativeSize(image);
    } else {
      Enable(renderer);
      SetRendererSprite(renderer, sprite, setNativeSize);
    }
  };
  if (auto it = SpriteDict().find(key); it != SpriteDict().end()) {
    show(it->second);
    return;
  }
  if (auto it = AtlasDict().find(atlasName); it != AtlasDict().end()) {
    SpritePtr sprite = it->second ? it->second->GetSprite(spriteName) : nullptr;
    SpriteDict()[key] = sprite;  // an empty result is remembered too
    show(sprite);
    return;
  }
  // Hidden so that the previous picture does not show during the load. The success callback
  // switches the target on again; after a failed load it stays off until something else enables
  // it.
  if (image) Disable(image);
  else Disable(renderer);
  Waiting& waiting = OnLoadTask()[atlasName];
  OnImageLoadTask t;
  t.Img = image;
  t.Renderer = renderer;
  t.SetNativeSize = setNativeSize;
  t.AtlasImageName = spriteName;
  waiting.tasks.push_back(std::move(t));
  // The request is queued and the flag set before the load starts. Were a callback to run inside
  // LoadAtlas(), it would find the request, and its reset of inFlight would not be overwritten
  // afterwards.
  if (!waiting.inFlight) {
    waiting.inFlight = true;
    LoadAtlas(atlasName, rootName);
  }
}

void UIUtils::ReplaceImageInAtlas(eng::Image* image, const std::string& atlasName, const std::string& spriteName,
                                  bool setNativeSize, const std::string& rootName) {
  AtlasSprite(image, nullptr, atlasName, spriteName, setNativeSize, rootName, "ReplaceImageInAtlas");
}

// The short form splits the path and fixes the root to "UI"; a path that cannot be split ends here
// with the error line and leaves the image as it was.
void UIUtils::ReplaceImageInAtlas(eng::Image* image, const std::string& path, bool setNativeSize) {
  std::string atlas, sprite;
  if (SplitPath(path, atlas, sprite, "ReplaceImageInAtlas")) ReplaceImageInAtlas(image, atlas, sprite, setNativeSize, "UI");
}

void UIUtils::ReplaceImageAtlasInModules(eng::Image* image, const std::string& atlasName, const std::string& spriteName,
                                         bool setNativeSize) {
  ReplaceImageInAtlas(image, atlasName, spriteName, setNativeSize, "Modules");
}

// Same as the "UI" short form, but the atlas is looked for under the root "Modules".
void UIUtils::ReplaceImageAtlasInModules(eng::Image* image, const std::string& path, bool setNativeSize) {
  std::string atlas, sprite;
  if (SplitPath(path, atlas, sprite, "ReplaceImageAtlasInModules"))
    ReplaceImageInAtlas(image, atlas, sprite, setNativeSize, "Modules");
}

void UIUtils::ReplaceImageInMAtlas(eng::Image* image, const std::string& path, bool setNativeSize) {
  ReplaceImageAtlasInModules(image, path, setNativeSize);
}

void UIUtils::ReplaceSpriteRendererInAtlas(eng::SpriteRenderer* renderer, const std::string& atlasName,
                                           const std::string& spriteName, bool setNativeSize,
                                           const std::string& rootName) {
  AtlasSprite(nullptr, renderer, atlasName, spriteName, setNativeSize, rootName, "ReplaceSpriteRendererInAtlas");
}

void UIUtils::ReplaceSpriteRendererInAtlas(eng::SpriteRenderer* renderer, const std::string& path, bool setNativeSize) {
  std::string atlas, sprite;
  if (SplitPath(path, atlas, sprite, "ReplaceSpriteRendererInAtlas"))
    ReplaceSpriteRendererInAtlas(renderer, atlas, sprite, setNativeSize, "UI");
}

void UIUtils::ReplaceSpriteRendererInMAtlas(eng::SpriteRenderer* renderer, const std::string& path, bool setNativeSize) {
  std::string atlas, sprite;
  if (SplitPath(path, atlas, sprite, "ReplaceSpriteRendererInMAtlas"))
    ReplaceSpriteRendererInAtlas(renderer, atlas, sprite, setNativeSize, "Modules");
}

void UIUtils::ReplaceSpriteAtlasInModules(eng::SpriteRenderer* renderer, const std::string& atlasName,
                                          const std::string& spriteName, bool setNativeSize) {
  ReplaceSpriteRendererInAtlas(renderer, atlasName, spriteName, setNativeSize, "Modules");
}

// Starts one load for everybody waiting on atlasName. The callbacks capture the name by value
// because they may run after this call has returned and its arguments are gone.
void UIUtils::LoadAtlas(const std::string& atlasName, const std::string& rootName) {
  const std::string assetName = AtlasAssetPath(atlasName, rootName);
  fw::LoadAssetCallbacks callbacks;
  callbacks.success = [atlasName](const std::string& name, const std::shared_ptr<eng::Asset>& asset, float,
                                  const fw::UserData&) {
    auto atlas = std::dynamic_pointer_cast<eng::SpriteAtlas>(asset);
    auto it = OnLoadTask().find(atlasName);
    if (!atlas) {
      // An asset of the wrong type is given back, and the requests waiting for it are dropped
      // without their callbacks being called.
      ReleaseLoad(asset);
      eng::Log::Warning("Can not load Atlas '" + atlasName + "' from '" + name + "': the asset is not a sprite atlas.");
      // The next request for this atlas tries again.
      if (it != OnLoadTask().end()) OnLoadTask().erase(it);
      return;
    }
    // Stored before the waiting requests are served, so a callback that asks for the same atlas is
    // answered from the cache and starts no second load.
    AtlasDict()[atlasName] = atlas;
    if (it == OnLoadTask().end()) return;
    std::vector<OnImageLoadTask> tasks;
    // The list is moved out first because an AtlasCallback may add requests or clear OnLoadTask(),
    // which would invalidate a loop over the stored vector. For the same reason the iterator is
    // not used once the loop begins.
    tasks.swap(it->second.tasks);
    it->second.inFlight = false;
    for (OnImageLoadTask& t : tasks) {
      // The sprite name tells the kinds of request apart: a task with a name wants that sprite
      // shown, and one without a name wants the whole atlas through its callback.
      if (!t.AtlasImageName.empty()) {
        SpritePtr sprite = atlas->GetSprite(t.AtlasImageName);
        // Cached even when the target no longer exists, so the next request for this sprite needs
        // neither a load nor the atlas.
        SpriteDict()[FormatImagePath(atlasName, t.AtlasImageName)] = sprite;
        if (eng::Image* img = t.Img.get()) {
          img->set_sprite(sprite);
          if (t.SetNativeSize) SetNativeSize(img);
          Enable(img);
        } else if (eng::SpriteRenderer* r = t.Renderer.get()) {
          SetRendererSprite(r, sprite, t.SetNativeSize);
          Enable(r);
        }
      } else if (t.AtlasCallback) {
        t.AtlasCallback(atlas);
      }
    }
  };
  callbacks.failure = [atlasName](const std::string& name, fw::LoadResourceStatus, const std::string& error,
                                  const fw::UserData&) {
    eng::Log::Error("Can not load Atlas '" + atlasName + "' from '" + name + "' with error message '" + error + "'.");
    // Removing the entry also clears its inFlight flag, so a later request starts a new load. The
    // callbacks of the waiting requests are not called.
    OnLoadTask().erase(atlasName);
  };
  fw::AssetLoader().LoadAsset(assetName, std::type_index(typeid(eng::SpriteAtlas)), 0, callbacks, {});
}

// ---- cached loads: whole atlases -------------------------------------------------------------------

void UIUtils::ReplaceAtlasByRootName(const std::string& atlasName, AtlasCallback callback, const std::string& rootName) {
  if (auto it = AtlasDict().find(atlasName); it != AtlasDict().end()) {
    if (callback) callback(it->second);
    return;
  }
  // Uses the same entry as AtlasSprite(), so a request for a whole atlas and requests for its
  // sprites share one load.
  Waiting& waiting = OnLoadTask()[atlasName];
  OnImageLoadTask t;
  t.AtlasCallback = std::move(callback);
  waiting.tasks.push_back(std::move(t));
  if (!waiting.inFlight) {
    waiting.inFlight = true;
    LoadAtlas(atlasName, rootName);
  }
}

void UIUtils::ReplaceAtlas(const std::string& atlasName, AtlasCallback callback) {
  ReplaceAtlasByRootName(atlasName, std::move(callback), "UI");
}

void UIUtils::ReplaceAtlas2(const std::string& atlasName, AtlasCallback callback) {
  ReplaceAtlasByRootName(atlasName, std::move(callback), "Modules");
}

// ---- cached loads: single sprites --------------------------------------------------------------------

void UIUtils::SingleSprite(eng::Image* image, eng::SpriteRenderer* renderer, const std::string& imagePath,
                           bool setNativeSize, int pathStyle, SpriteCallback callback, const char* errorName) {
  if (!image && !renderer) {
    VYQDebug::Error(VYQString::Format("{0} obj is null,{1}", errorName, imagePath));
    return;
  }
  if (auto it = SpriteDict().find(imagePath); it != SpriteDict().end()) {
    const SpritePtr& sprite = it->second;
    if (image) {
      Enable(image);
      image->set_sprite(sprite);
      if (setNativeSize) SetNativeSize(image);
    } else {
      Enable(renderer);
      SetRendererSprite(renderer, sprite, setNativeSize);
    }
    // On a cache hit the callback runs inside the call, after the target shows the sprite. A
    // cached null sprite is passed on as null.
    if (callback) callback(sprite);
    return;
  }
  if (image) Disable(image);
  else Disable(renderer);
  Waiting& waiting = OnLoadTask()[imagePath];
  OnImageLoadTask t;
  t.Img = image;
  t.Renderer = renderer;
  t.SetNativeSize = setNativeSize;
  t.SpriteCallback = std::move(callback);
  waiting.tasks.push_back(std::move(t));
  if (!waiting.inFlight) {
    waiting.inFlight = true;
    LoadSprite(imagePath, pathStyle);
  }
}

void UIUtils::ReplaceUIImage(eng::Image* image, const std::string& imagePath, bool setNativeSize, int pathStyle,
                             SpriteCallback callback) {
  SingleSprite(image, nullptr, imagePath, setNativeSize, pathStyle, std::move(callback), "ReplaceUIImage");
}

void UIUtils::ReplaceModuleImage(eng::Image* image, const std::string& imagePath, bool setNativeSize, int pathStyle,
                                 SpriteCallback callback) {
  SingleSprite(image, nullptr, imagePath, setNativeSize, pathStyle, std::move(callback), "ReplaceModuleImage");
}

void UIUtils::ReplaceSpriteRenderer(eng::SpriteRenderer* renderer, const std::string& imagePath, bool setNativeSize,
                                    int pathStyle, SpriteCallback callback) {
  SingleSprite(nullptr, renderer, imagePath, setNativeSize, pathStyle, std::move(callback), "ReplaceSpriteRenderer");
}

void UIUtils::LoadSprite(const std::string& imagePath, int pathStyle) {
  std::string assetName;
  // The style decides how the path becomes an asset name. A number that matches no case uses
  // imagePath itself as the full asset name.
  switch (UIImagePathStyle(pathStyle)) {
    case UIImagePathStyle::UISprite: assetName = VYQAssetUtility::GetUISpriteAsset(imagePath, "", "UI"); break;
    case UIImagePathStyle::Texture: assetName = VYQAssetUtility::GetTextureAsset(imagePath, "Texture"); break;
    case UIImagePathStyle::UIFullPath: assetName = VYQAssetUtility::GetUIFullPathAsset(imagePath, "UI"); break;
    case UIImagePathStyle::ModuleFullPath: assetName = VYQAssetUtility::GetModuleFullPathAsset(imagePath, "Modules"); break;
    default: assetName = imagePath; break;
  }
  fw::LoadAssetCallbacks callbacks;
  callbacks.success = [imagePath](const std::string& name, const std::shared_ptr<eng::Asset>& asset, float,
                                  const fw::UserData&) {
    // Declared outside the try block so that the handler can report whether a sprite had been made
    // before the exception.
    SpritePtr sprite;
    try {
      // Although a sprite type is requested, a texture is accepted as well. It is wrapped once,
      // and the wrapped sprite is what gets cached and shared.
      sprite = AsSprite(asset);
      auto it = OnLoadTask().find(imagePath);
      if (!sprite) {
        ReleaseLoad(asset);
        eng::Log::Warning("Can not load Image '" + imagePath + "' from '" + name + "': the asset is not a picture.");
        if (it != OnLoadTask().end()) OnLoadTask().erase(it);
        return;
      }
      SpriteDict()[imagePath] = sprite;
      if (it == OnLoadTask().end()) return;
      std::vector<OnImageLoadTask> tasks;
      // Taken out of the map before any SpriteCallback runs, since a callback may queue new
      // requests or clean the cache.
      tasks.swap(it->second.tasks);
      it->second.inFlight = false;
      for (OnImageLoadTask& t : tasks) {
        // The map is shared with the atlas functions; tasks that carry a sprite name or an atlas
        // callback are not requests for this picture.
        if (!t.AtlasImageName.empty() || t.AtlasCallback) continue;
        if (eng::Image* img = t.Img.get()) {
          img->set_sprite(sprite);
          if (t.SetNativeSize) SetNativeSize(img);
          Enable(img);
        } else if (eng::SpriteRenderer* r = t.Renderer.get()) {
          SetRendererSprite(r, sprite, t.SetNativeSize);
          Enable(r);
        }
        // Outside the target checks on purpose: the callback gets the sprite even when the image
        // or renderer has gone.
        if (t.SpriteCallback) t.SpriteCallback(sprite);
      }
    } catch (const std::exception& e) {
      // Also catches what a SpriteCallback throws, so the exception does not reach the loader that
      // called this function.
      eng::Log::Error("asset:" + name + "\nasset as Sprite:" + (sprite ? name : std::string("null")) +
                      "\n UpdataImageError = " + e.what());
    }
  };
  callbacks.failure = [imagePath](const std::string& name, fw::LoadResourceStatus, const std::string& error,
                                  const fw::UserData&) {
    eng::Log::Error("Can not load Image '" + imagePath + "' from '" + name + "' with error message '" + error + "'.");
    OnLoadTask().erase(imagePath);
  };
  fw::AssetLoader().LoadAsset(assetName, std::type_index(typeid(eng::Sprite)), 0, callbacks, {});
}

// ---- cached loads: textures for raw images -------------------------------------------------------------

void UIUtils::ReplaceRawImageInTextures(eng::RawImage* rawImage, const std::string& texturePath) {
  if (!rawImage) {
    VYQDebug::Error("ReplaceRawImageInTextures obj is null," + texturePath);
    return;
  }
  if (auto it = TextureDict().find(texturePath); it != TextureDict().end()) {
    rawImage->set_texture(it->second);
    return;
  }
  // The callback keeps this reference and not the raw pointer, because the image may be destroyed
  // while the texture loads.
  eng::Ref<eng::RawImage> target(rawImage);
  fw::LoadAssetCallbacks callbacks;
  callbacks.success = [texturePath, target](const std::string& name, const std::shared_ptr<eng::Asset>& asset, float,
                                            const fw::UserData&) {
    auto texture = std::dynamic_pointer_cast<eng::Texture>(asset);
    bool kept = false;
    if (texture && !TextureDict().count(texturePath)) {
      TextureDict()[texturePath] = texture;
      kept = true;
    }
    if (!kept) ReleaseLoad(asset);  // a second load of the same texture, or not a texture
    // Looked up again so that every image shows the one cached texture. If two loads of a path
    // finish, the second asset is given back and its image gets the first texture.
    auto it = TextureDict().find(texturePath);
    if (it == TextureDict().end()) {
      eng::Log::Error("userData:" + std::string(target ? target->name() : "null") + "\nuserData as Image:null\nasset:" +
                      name + "\nasset as Sprite:null\n UpdataImageError = the asset is not a texture");
      return;
    }
    if (eng::RawImage* raw = target.get()) raw->set_texture(it->second);
  };
  callbacks.failure = [texturePath](const std::string& name, fw::LoadResourceStatus, const std::string& error,
                                    const fw::UserData&) {
    eng::Log::Error("Can not load texture2D '" + texturePath + "' from '" + name + "' with error message '" + error +
                    "'.");
  };
  fw::AssetLoader().LoadAsset(VYQAssetUtility::GetTextureAsset(texturePath, "Texture"),
                              std::type_index(typeid(eng::Texture)), 0, callbacks, {});
}

// ---- per-target loads -----------------------------------------------------------------------------------

void UIUtils::ReplaceImageSpriteAsset(const std::string& formName, eng::Image* image, const std::string& atlasName,
                                      const std::string& spriteName, bool setNativeSize, const std::string& rootName,
                                      SpriteCallback callback) {
  if (!image) {
    VYQDebug::Error(VYQString::Format("ReplaceImageSpriteAsset obj is null,{0}-{1}", atlasName, spriteName));
    return;
  }
  Core(formName, image, nullptr, atlasName, spriteName, setNativeSize, rootName, std::move(callback));
}

void UIUtils::ReplaceImageSpriteAsset(VYQUGuiFormBase* form, eng::Image* image, const std::string& atlasName,
                                      const std::string& spriteName, bool setNativeSize, const std::string& rootName,
                                      SpriteCallback callback) {
  // Without a form or its game object the owner name is empty, and the asset is then recorded
  // under that empty name.
  ReplaceImageSpriteAsset(form && form->gameObject() ? form->gameObject()->name() : std::string(), image, atlasName,
                          spriteName, setNativeSize, rootName, std::move(callback));
}

void UIUtils::ReplaceImageSpriteAsset(VYQUGuiFormBase* form, eng::Image* image, const std::string& path,
                                      bool setNativeSize, const std::string& rootName, SpriteCallback callback) {
  std::string atlas, sprite;
  if (SplitPath(path, atlas, sprite, "ReplaceImageSpriteAsset"))
    ReplaceImageSpriteAsset(form, image, atlas, sprite, setNativeSize, rootName, std::move(callback));
}

void UIUtils::ReplaceRendererSpriteAsset(const std::string& formName, eng::SpriteRenderer* renderer,
                                         const std::string& atlasName, const std::string& spriteName,
                                         bool setNativeSize, const std::string& rootName, SpriteCallback callback) {
  if (!renderer) {
    VYQDebug::Error(VYQString::Format("ReplaceImageSpriteAsset obj is null,{0}-{1}", atlasName, spriteName));
    return;
  }
  Core(formName, nullptr, renderer, atlasName, spriteName, setNativeSize, rootName, std::move(callback));
}

void UIUtils::ReplaceRendererSpriteAsset(VYQUGuiFormBase* form, eng::SpriteRenderer* renderer,
                                         const std::string& atlasName, const std::string& spriteName,
                                         bool setNativeSize, const std::string& rootName, SpriteCallback callback) {
  ReplaceRendererSpriteAsset(form && form->gameObject() ? form->gameObject()->name() : std::string(), renderer,
                             atlasName, spriteName, setNativeSize, rootName, std::move(callback));
}

void UIUtils::ReplaceRendererSpriteAsset(VYQUGuiFormBase* form, eng::SpriteRenderer* renderer, const std::string& path,
                                         bool setNativeSize, const std::string& rootName, SpriteCallback callback) {
  std::string atlas, sprite;
  if (SplitPath(path, atlas, sprite, "ReplaceRendererSpriteAsset"))
    ReplaceRendererSpriteAsset(form, renderer, atlas, sprite, setNativeSize, rootName, std::move(callback));
}

// Common entry of the per-target functions; the callers make sure that one of image and renderer
// is set. An asset the resource component can supply at once is shown directly, anything else goes
// through a task and a load.
void UIUtils::Core(const std::string& formName, eng::Image* image, eng::SpriteRenderer* renderer,
                   const std::string& atlasName, const std::string& spriteName, bool setNativeSize,
                   const std::string& rootName, SpriteCallback callback) {
  fw::ResourceComponent* resource = Resource();
  if (!resource) {
    VYQDebug::Error("ReplaceImageSpriteAsset: no resource component is bound; '" + spriteName + "' is not shown");
    return;
  }
  // An empty atlas name means a single picture, and spriteName is then read as its full path below
  // the root.
  const bool isAtlas = !atlasName.empty();
  const std::string assetPath =
      isAtlas ? AtlasAssetPath(atlasName, rootName) : VYQAssetUtility::GetUIFullPathAsset(spriteName, rootName);
  const eng::Object* target = image ? static_cast<const eng::Object*>(image) : renderer;
  if (std::shared_ptr<eng::Asset> asset = resource->SpawnAssetObjectTarget(formName, target, assetPath)) {
    // The task is brought up to date before the sprite is applied, because the callback run by
    // ApplyAsset() may make another request for the same target.
    HandleExistingAsset(target, isAtlas, assetPath, spriteName);
    ApplyAsset(image, renderer, asset, spriteName, setNativeSize, callback);
    return;
  }
  HandleNewAssetLoad(formName, image, renderer, isAtlas ? atlasName : std::string(), assetPath, spriteName,
                     setNativeSize, std::move(callback));
}

// Keeps an older load from replacing the picture about to be shown. Say the task waits for picture
// A and B is available at once: ImageName becomes B while the list still holds A. When A arrives,
// OnTargetLoaded() sees the other name, gives A back, removes its key and drops the task.
void UIUtils::HandleExistingAsset(const eng::Object* target, bool isAtlas, const std::string& assetPath,
                                  const std::string& spriteName) {
  auto it = LoadTasks().find(target->GetInstanceID());
  if (it == LoadTasks().end()) return;
  LoadObjectTask* task = it->second;
  std::string key;
  if (isAtlas) {
    // The pending request is for this very picture, so its result may still be applied and the
    // task stays unchanged.
    if (task->ImageName == assetPath && task->AtlasImageName == spriteName) return;
    task->ImageName = assetPath;
    task->AtlasImageName = spriteName;
    key = assetPath + spriteName;
  } else {
    if (task->ImageName == assetPath) return;
    task->ImageName = assetPath;
    task->AtlasImageName.clear();
    key = assetPath;
  }
  std::erase(task->ReferencefilePath, key);
  if (task->ReferencefilePath.empty()) DropTask(target->GetInstanceID());
}

void UIUtils::ApplyAsset(eng::Image* image, eng::SpriteRenderer* renderer, const std::shared_ptr<eng::Asset>& asset,
                         const std::string& spriteName, bool setNativeSize, const SpriteCallback& callback) {
  SpritePtr sprite;
  if (auto atlas = std::dynamic_pointer_cast<eng::SpriteAtlas>(asset)) sprite = atlas->GetSprite(spriteName);
  else sprite = AsSprite(asset);
  // An asset that is no picture leaves the target unchanged. An atlas without the named sprite
  // goes on, and the target then shows an empty sprite.
  if (!sprite && !std::dynamic_pointer_cast<eng::SpriteAtlas>(asset)) return;
  if (image) {
    Enable(image);
    image->set_sprite(sprite);
    if (setNativeSize) SetNativeSize(image);
    if (callback) callback(image->sprite());
  } else if (renderer) {
    Enable(renderer);
    SetRendererSprite(renderer, sprite, setNativeSize);
    if (callback) callback(renderer->sprite);
  }
}

// Creates or updates the target's task, then starts a load. The newest request wins: its callback,
// form and size flag replace the older ones, so an earlier callback still pending is never called.
void UIUtils::HandleNewAssetLoad(const std::string& formName, eng::Image* image, eng::SpriteRenderer* renderer,
                                 const std::string& atlasName, const std::string& assetPath,
                                 const std::string& spriteName, bool setNativeSize, SpriteCallback callback) {
  const bool isAtlas = !atlasName.empty();
  const eng::Component* component = image ? static_cast<const eng::Component*>(image) : renderer;
  const eng::Object* target = component;
  // Remembered so that OnTargetLoaded() can tell a target that was hidden while waiting from one
  // that was inactive from the start.
  const bool active = component->gameObject() && component->gameObject()->activeInHierarchy();
  const int id = target->GetInstanceID();
  const std::string key = isAtlas ? assetPath + spriteName : assetPath;
  auto it = LoadTasks().find(id);
  LoadObjectTask* task = nullptr;
  if (it != LoadTasks().end()) {
    task = it->second;
    task->UseTimeStamp = eng::Time::unscaledTime();
    task->Img = image;
    task->Renderer = renderer;
    task->ActionCallback = std::move(callback);
    task->SetNativeSize = setNativeSize;
    task->FormName = formName;
    // A new request takes the target back from a closed form, so its result may be shown again.
    task->OwnerGone = false;
    task->TargetWasActive = active;
    const bool same = task->ImageName == assetPath && (!isAtlas || task->AtlasImageName == spriteName);
    if (!same) {
      task->ImageName = assetPath;
      task->AtlasImageName = isAtlas ? spriteName : std::string();
      // A key is listed once however often it is asked for. Requests for pictures A, B and A again
      // start three loads but list only A and B. If they finish in that order, the first A is
      // shown, B is given back, the task is dropped, and the last A finds no task and is given
      // back too.
      if (std::find(task->ReferencefilePath.begin(), task->ReferencefilePath.end(), key) == task->ReferencefilePath.end())
        task->ReferencefilePath.push_back(key);
    }
  } else {
    task = LoadObjectTask::Create();
    task->Img = image;
    task->Renderer = renderer;
    task->ActionCallback = std::move(callback);
    task->SetNativeSize = setNativeSize;
    task->FormName = formName;
    task->TargetWasActive = active;
    task->ImageName = assetPath;
    task->AtlasImageName = isAtlas ? spriteName : std::string();
    task->ReferencefilePath.push_back(key);
    // Entered before the load starts, because OnTargetLoaded() finds its task only through this
    // map and gives the asset back otherwise.
    LoadTasks()[id] = task;
  }
  LoadTarget(formName, target, isAtlas, assetPath, isAtlas ? atlasName : spriteName);
}

void UIUtils::LoadTarget(const std::string& formName, const eng::Object* target, bool isAtlas,
                         const std::string& assetPath, const std::string& nameForLog) {
  fw::ResourceComponent* resource = Resource();
  if (!resource) return;
  // The callbacks carry the id and no pointer, so a target destroyed during the load is not
  // touched. The live object is reached through the references in the task.
  const int id = target->GetInstanceID();
  fw::LoadAssetCallbacks callbacks;
  callbacks.success = [id, isAtlas, formName, assetPath](const std::string&, const std::shared_ptr<eng::Asset>& asset,
                                                         float, const fw::UserData&) {
    OnTargetLoaded(id, isAtlas, formName, assetPath, asset);
  };
  callbacks.failure = [id, isAtlas, nameForLog](const std::string& name, fw::LoadResourceStatus,
                                                const std::string& error, const fw::UserData&) {
    // The target was not switched off for this load, so after a failure it still shows what it
    // had. The request's callback is not called.
    DropTask(id);
    if (isAtlas)
      eng::Log::Error("Can not load Atlas '" + nameForLog + "' from '" + name + "' with error message '" + error + "'.");
    else
      eng::Log::Error("Can not load sprite '" + nameForLog + "' from '" + name + "' with error message '" + error + "'.");
  };
  resource->LoadAsset(assetPath, isAtlas ? std::type_index(typeid(eng::SpriteAtlas)) : std::type_index(typeid(eng::Sprite)),
                      0, callbacks, {});
}

// Finishes one load of a target. The asset is either recorded with the resource component and
// shown, or given back through release(). Then its key leaves the task, and the task goes when no
// key is left.
void UIUtils::OnTargetLoaded(int targetId, bool isAtlas, const std::string& formName, const std::string& assetPath,
                             const std::shared_ptr<eng::Asset>& asset) {
  fw::ResourceComponent* resource = Resource();
  auto release = [&] {
    if (resource) resource->UnloadAsset(asset);
  };
  auto it = LoadTasks().find(targetId);
  if (it == LoadTasks().end()) {
    release();
    return;
  }
  LoadObjectTask* task = it->second;
  auto atlas = std::dynamic_pointer_cast<eng::SpriteAtlas>(asset);
  if (isAtlas && !atlas) {
    release();
    return;
  }
  // Built before anything is shown, since the callback may start a request that changes the names
  // in the task.
  const std::string key = isAtlas ? assetPath + task->AtlasImageName : assetPath;
  if (task->ImageName == assetPath) {
    SpritePtr sprite = isAtlas ? atlas->GetSprite(task->AtlasImageName) : AsSprite(asset);
    eng::Image* img = task->Img.get();
    eng::SpriteRenderer* renderer = img ? nullptr : task->Renderer.get();
    eng::Component* target = img ? static_cast<eng::Component*>(img) : renderer;
    // A picture for a closed form, or for a target that went away, is not kept under anybody.
    const bool inactive = !target || !target->gameObject() || !target->gameObject()->activeInHierarchy();
    // An image in a panel that was hidden at the time of the request and still is gets its
    // picture. One that was active then and is inactive now counts as closed, and the asset is
    // given back.
    const bool gone = task->OwnerGone || !target || (inactive && task->TargetWasActive);
    // A missing sprite is refused for single pictures only; for an atlas the target is given the
    // empty sprite.
    if (gone || (!sprite && !isAtlas) || !resource) {
      release();
    } else if (img) {
      // On this path the load is not released but recorded under the form's name, the name that
      // UnspawnAssetObject() is later called with.
      resource->AddAssetDependencyResource(formName, img, assetPath, asset);
      img->set_sprite(sprite);
      if (task->SetNativeSize) SetNativeSize(img);
      Enable(img);
      if (task->ActionCallback) task->ActionCallback(sprite);
    } else {
      resource->AddAssetDependencyResource(formName, renderer, assetPath, asset);
      SetRendererSprite(renderer, sprite, task->SetNativeSize);
      Enable(renderer);
      if (task->ActionCallback) task->ActionCallback(sprite);
    }
  } else {
    release();  // a newer request took the target over
  }
  // The callback may have made a new request for this target: look the task up again.
  it = LoadTasks().find(targetId);
  if (it == LoadTasks().end()) return;
  std::erase(it->second->ReferencefilePath, key);
  if (it->second->ReferencefilePath.empty()) DropTask(targetId);
}

// Leaves the map before it returns to the pool, so LoadTasks() never leads to a recycled task. An
// id without a task is ignored, which lets callers drop twice.
void UIUtils::DropTask(int targetId) {
  auto it = LoadTasks().find(targetId);
  if (it == LoadTasks().end()) return;
  LoadObjectTask* task = it->second;
  LoadTasks().erase(it);
  task->Release();
}

void UIUtils::UnloadDependencyObjFromAsset(VYQUGuiFormBase* form) {
  if (!form || !form->gameObject()) return;
  UnloadDependencyObjFromAsset(form->gameObject()->name());
}

void UIUtils::UnloadDependencyObjFromAsset(const std::string& formName) {
  // Owners are told apart by name alone, so everything recorded under this name is let go,
  // whichever form object asked for it.
  if (fw::ResourceComponent* resource = Resource()) resource->UnspawnAssetObject(formName);
  // The tasks are marked and not dropped, as their loads may still be running. OnTargetLoaded()
  // gives the asset of a marked task back, unless a new request for the target has cleared the
  // mark.
  for (auto& [id, task] : LoadTasks())
    if (task->FormName == formName) task->OwnerGone = true;
  ReleaseUnusedTasks();
}

// Removes tasks whose last load request is older than the interval. A load that ends after its
// task was removed finds none and gives its asset back.
void UIUtils::ReleaseUnusedTasks() {
  if (LoadTasks().empty()) return;
  const float interval = TaskInterval();
  // Ids are collected first because DropTask() erases from the map, which would invalidate the
  // loop's own iterator.
  std::vector<int> idle;
  for (auto& [id, task] : LoadTasks())
    if (task->CanRelease(interval)) idle.push_back(id);
  for (int id : idle) DropTask(id);
}

// ---- the entry base's view -----------------------------------------------------------------------------

class UIUtilsImageCache : public IVYQUIImageCache {
 public:
  void CleanCache() override { UIUtils::CleanCache(); }
  // The engine asks for an atlas by its tag; it is a module atlas of that name.
  void RegisterAtlasHandler() override {
    // A handler id of 0 means that none is registered, so repeated calls add only one handler to
    // the engine.
    if (UIUtils::s_atlasHandler) return;
    UIUtils::s_atlasHandler = eng::SpriteAtlasManager::AddRequestHandler(
        [](const std::string& tag, eng::SpriteAtlasManager::AtlasAction action) {
          // A cached atlas answers the engine within the request itself, otherwise the answer
          // comes when the load ends. If the load fails, the action is not called.
          UIUtils::ReplaceAtlas2(tag, [action = std::move(action)](const std::shared_ptr<eng::SpriteAtlas>& atlas) {
            if (action) action(atlas);
          });
        });
  }
  void UnregisterAtlasHandler() override {
    if (!UIUtils::s_atlasHandler) return;
    eng::SpriteAtlasManager::RemoveRequestHandler(UIUtils::s_atlasHandler);
    // Reset so that RegisterAtlasHandler() can register again and a second call here does nothing.
    UIUtils::s_atlasHandler = 0;
  }
  void UnloadDependencyObjFromAsset(const std::string& ownerName) override {
    UIUtils::UnloadDependencyObjFromAsset(ownerName);
  }
};

IVYQUIImageCache* UIUtils::ImageCache() {
  // One object for the whole program, built on first use. Callers share it and must not delete it.
  static UIUtilsImageCache cache;
  return &cache;
}
