// UIUtils: remote pictures into images, the shared grey material, material and texture loaders,
// screen and camera captures, and a few UI measures.
#include <algorithm>
#include <cmath>

#include "core/config/vyq_asset_utility.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/util/vyq_file_utils.h"
#include "engine/core/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "framework/base/asset_loader.h"
#include "ui/images/ui_utils.h"
#include "ui/widgets/vyq_ui_services.h"

using eng::Rect;
using eng::Vector2;

namespace {
// Serves both as the path handed to the loader and as the name by which SetGray recognises an
// image that already carries the grey material, so the two uses have to stay in step.
constexpr const char* kGreyName = "GrayImage";

void SetImageEnabled(eng::Image* img, bool on) {
  if (img) img->set_enabled(on);
}
}  // namespace

// ---- remote pictures ----

void UIUtils::GetNetImage(const std::string& url, eng::Image* image, SpriteCallback success, FailAction failure,
                          bool centerPivot) {
  // The image is hidden before any check, so no earlier picture shows while the request runs. In
  // this overload only a decoded reply enables it again; after a failure it stays disabled.
  SetImageEnabled(image, false);
  // With an empty URL or no web service, failure runs before this call returns, so callers must
  // have their state ready by then.
  if (url.empty()) {
    if (failure) failure();
    return;
  }
  IVYQNetService* net = UIServices::Net();
  if (!net) {
    UIServices::ReportMissing("web request service");
    if (failure) failure();
    return;
  }
  // The reply may come after the image is destroyed, so the callback holds a Ref and tests it
  // instead of keeping the raw pointer.
  eng::Ref<eng::Image> target = image;
  net->CustomRequest(
      url,
      [target, success, failure, centerPivot, url](const std::string& bytes) {
        auto tex = eng::Texture::Decode(bytes);
        if (!tex || tex->width() <= 0 || tex->height() <= 0) {
          // Bytes that are no picture are a failed fetch, not a blank sprite.
          eng::Log::Warning("GetNetImage: the reply of " + url + " is not a picture");
          if (failure) failure();
          return;
        }
        const Vector2 pivot = centerPivot ? Vector2{0.5f, 0.5f} : Vector2{0, 0};
        // The sprite covers the whole picture: a 64 by 32 reply gives Rect{0, 0, 64, 32}.
        auto sprite = eng::Sprite::Create(tex, Rect{0, 0, float(tex->width()), float(tex->height())}, pivot);
        if (eng::Image* img = target.get()) {
          img->set_sprite(sprite);
          img->set_enabled(true);
        }
        // Runs even when the image is null or gone, so a caller can pass no image and just collect
        // the sprite.
        if (success) success(sprite);
      },
      [failure](const std::string&) {
        if (failure) failure();
      });
}

// Wraps the caller's failure callback and leaves the fetch to the first overload. On any failure
// the caller is told first, then the default picture is requested, provided the image still
// exists.
void UIUtils::GetNetImage(const std::string& url, eng::Image* image, const std::string& defaultImagePath,
                          SpriteCallback success, FailAction failure, bool centerPivot) {
  eng::Ref<eng::Image> target = image;
  GetNetImage(url, image, std::move(success),
              [target, defaultImagePath, failure] {
                if (failure) failure();
                if (eng::Image* img = target.get())
                  ReplaceUIImage(img, defaultImagePath, false, int(UIImagePathStyle::UISprite), nullptr);
              },
              centerPivot);
}

// Same wrapping as the overload above, but the fallback is a sprite taken from an atlas, with
// rootName passed on to that lookup.
void UIUtils::GetNetImage(const std::string& url, eng::Image* image, const std::string& defaultAtlas,
                          const std::string& defaultSprite, SpriteCallback success, FailAction failure,
                          const std::string& rootName, bool centerPivot) {
  eng::Ref<eng::Image> target = image;
  GetNetImage(url, image, std::move(success),
              [target, defaultAtlas, defaultSprite, rootName, failure] {
                if (failure) failure();
                if (eng::Image* img = target.get()) ReplaceImageInAtlas(img, defaultAtlas, defaultSprite, false, rootName);
              },
              centerPivot);
}

// ---- grey ----

void UIUtils::SetGray(eng::GameObject* root, bool grey, const std::string& rootName) {
  if (!root) return;
  std::vector<eng::Image*> images;
  root->GetComponentsInChildren(images, true);
  // Switching grey off clears whatever material an image has, not just the grey one, so an image
  // with a material of its own loses it here.
  for (eng::Image* img : images) {
    if (grey) ReplaceImageMaterial(img, kGreyName, rootName);
    else img->set_material(nullptr);
  }
}

void UIUtils::SetGray(eng::Image* image, bool grey, const std::string& rootName) {
  if (!image) return;
  if (!grey) {
    image->set_material(nullptr);
    return;
  }
  // An image that is already grey is left alone, so repeated calls start no new load. The null
  // test has to come first because the name is read through the material.
  if (!image->material() || image->material()->name() != kGreyName) ReplaceImageMaterial(image, kGreyName, rootName);
}

// Uses the shared material at once when it exists; otherwise starts a load and sets the material
// when that arrives. Callers can't count on the image being grey when this returns.
void UIUtils::ReplaceImageMaterial(eng::Image* image, const std::string& materialPath, const std::string& rootName) {
  if (!image) return;
  // GrayMaterial() yields a reference to the shared slot, which is why the load callback below can
  // fill it by assignment.
  if (auto& shared = GrayMaterial()) {
    image->set_material(shared);
    image->SetMaterialDirty();
    return;
  }
  const std::string assetName = VYQAssetUtility::GetUIMaterialAsset(materialPath, rootName);
  fw::LoadAssetCallbacks cb;
  eng::Ref<eng::Image> target = image;
  cb.success = [target](const std::string& name, const std::shared_ptr<eng::Asset>& asset, float, const fw::UserData&) {
    auto m = std::dynamic_pointer_cast<eng::Material>(asset);
    if (!m) {
      eng::Log::Error("error = the asset is not a material: " + name);
      return;
    }
    // Several images may ask before the first load ends. If two loads are running, the first to
    // arrive fills the slot and the second image gets that same material, so all of them share one
    // object.
    if (!GrayMaterial()) GrayMaterial() = m;
    if (eng::Image* img = target.get()) {
      img->set_material(GrayMaterial());
      img->SetMaterialDirty();
    }
  };
  // A failed load is only logged; the image keeps the material it had.
  cb.failure = [materialPath](const std::string& name, fw::LoadResourceStatus, const std::string& error,
                              const fw::UserData&) {
    eng::Log::Error("Can not load material '" + materialPath + "' from '" + name + "' with error message '" + error + "'.");
  };
  fw::AssetLoader().LoadAsset(assetName, std::type_index(typeid(eng::Material)), 0, cb, {});
}

// ---- material and texture loaders ----

namespace {
// Shared by the texture methods below. onLoaded runs only with a non-null texture; a failed load
// or an asset of another type is logged and the caller hears nothing, so nobody should wait on the
// callback to learn of a failure.
void LoadTexture(const std::string& path, std::function<void(const std::shared_ptr<eng::Texture>&)> onLoaded) {
  const std::string assetName = VYQAssetUtility::GetTextureAsset(path, "Texture");
  fw::LoadAssetCallbacks cb;
  cb.success = [onLoaded](const std::string& name, const std::shared_ptr<eng::Asset>& asset, float, const fw::UserData&) {
    auto t = std::dynamic_pointer_cast<eng::Texture>(asset);
    if (!t) {
      eng::Log::Error("error = the asset is not a texture: " + name);
      return;
    }
    onLoaded(t);
  };
  cb.failure = [path](const std::string& name, fw::LoadResourceStatus, const std::string& error, const fw::UserData&) {
    eng::Log::Error("Can not load texture2D '" + path + "' from '" + name + "' with error message '" + error + "'.");
  };
  fw::AssetLoader().LoadAsset(assetName, std::type_index(typeid(eng::Texture)), 0, cb, {});
}

// Material counterpart of LoadTexture with the same contract: onLoaded gets a non-null material or
// isn't called. The other flag only affects how the asset name is built.
void LoadMaterial(const std::string& path, bool other,
                  std::function<void(const std::shared_ptr<eng::Material>&)> onLoaded) {
  const std::string assetName = VYQAssetUtility::GetMaterialAsset(path, other);
  fw::LoadAssetCallbacks cb;
  cb.success = [onLoaded](const std::string& name, const std::shared_ptr<eng::Asset>& asset, float, const fw::UserData&) {
    auto m = std::dynamic_pointer_cast<eng::Material>(asset);
    if (!m) {
      eng::Log::Error("error = the asset is not a material: " + name);
      return;
    }
    onLoaded(m);
  };
  cb.failure = [path](const std::string& name, fw::LoadResourceStatus, const std::string& error, const fw::UserData&) {
    eng::Log::Error("Can not load material '" + path + "' from '" + name + "' with error message '" + error + "'.");
  };
  fw::AssetLoader().LoadAsset(assetName, std::type_index(typeid(eng::Material)), 0, cb, {});
}
}  // namespace

// Sets the texture on the material object itself, so whoever else holds that material sees the
// change too.
void UIUtils::ReplaceMaterialTexture(eng::Renderer* renderer, int index, const std::string& texturePath) {
  eng::Ref<eng::Renderer> target = renderer;
  LoadTexture(texturePath, [target, index](const std::shared_ptr<eng::Texture>& t) {
    eng::Renderer* r = target.get();
    // Checked on arrival, not at the call, because the renderer or its material list can change
    // during the load. The sign test precedes the cast to size_t, which would turn -1 into a huge
    // index.
    if (!r || index < 0 || index >= int(r->sharedMaterials.size()) || !r->sharedMaterials[size_t(index)]) return;
    r->sharedMaterials[size_t(index)]->SetTexture("_MainTex", t);
  });
}

void UIUtils::ReplaceMaterialTexture(const std::shared_ptr<eng::Material>& material, const std::string& texturePath) {
  if (!material) return;
  // Capturing the shared_ptr by value keeps the material alive until the texture arrives.
  LoadTexture(texturePath, [material](const std::shared_ptr<eng::Texture>& t) { material->SetTexture("_MainTex", t); });
}

void UIUtils::ReplaceMaterialEmissionTexture(const std::shared_ptr<eng::Material>& material, const std::string& path) {
  if (!material) return;
  LoadTexture(path, [material](const std::shared_ptr<eng::Texture>& t) { material->SetTexture("_EmissionMap", t); });
}

void UIUtils::ReplaceMaterialEmissionTexture(const std::shared_ptr<eng::Material>& material,
                                             const std::shared_ptr<eng::Texture>& mainTexture,
                                             const std::shared_ptr<eng::Texture>& emissionTexture) {
  if (!material) return;
  // The two textures treat null differently: a null main texture is written as it is, while a null
  // emission texture leaves the present one in place.
  material->SetTexture("_MainTex", mainTexture);
  if (emissionTexture) material->SetTexture("_EmissionMap", emissionTexture);
}

void UIUtils::ReplaceMaterial(eng::Renderer* renderer, int index, const std::string& materialPath) {
  eng::Ref<eng::Renderer> target = renderer;
  LoadMaterial(materialPath, false, [target, index](const std::shared_ptr<eng::Material>& m) {
    eng::Renderer* r = target.get();
    if (!r || index < 0) return;
    // Edits a copy and assigns it back whole. The list grows to reach the index: with one material
    // and index 3 it becomes four long, slots 1 and 2 null and slot 3 the new material.
    auto list = r->sharedMaterials;
    if (index >= int(list.size())) list.resize(size_t(index) + 1);
    list[size_t(index)] = m;
    r->sharedMaterials = list;
  });
}

void UIUtils::ReplaceMaterial(const std::string& materialPath, MaterialCallback success) {
  LoadMaterial(materialPath, false, [success](const std::shared_ptr<eng::Material>& m) {
    if (success) success(m);
  });
}

// The action is called only on success; LoadTexture logs the failures.
void UIUtils::OutputTexture(const std::string& texturePath, TextureCallback action) {
  LoadTexture(texturePath, [action](const std::shared_ptr<eng::Texture>& t) {
    if (action) action(t);
  });
}

void UIUtils::OutputMaterial(const std::string& materialPath, MaterialCallback action, bool otherFolder) {
  LoadMaterial(materialPath, otherFolder, [action](const std::shared_ptr<eng::Material>& m) {
    if (action) action(m);
  });
}

// ---- captures ----

std::string UIUtils::CaptureFilePath(const std::string& name) {
  // Drops everything but letters, digits, '_' and '-', so separators and dots can't lead out of
  // the folder: "../a b.c" becomes "abc.png". Names that differ only in dropped characters share
  // one file.
  std::string safe;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') safe += c;
  if (safe.empty()) safe = "capture";
  return VYQFileUtils::GetReadWritePath("CacheImage") + safe + ".png";
}

// Turns the element's corners 0 and 2 into a pixel rectangle measured from the bottom left, the
// form the capture methods take.
Rect UIUtils::GetScreenCoordinates(eng::RectTransform* element, eng::Camera* camera) {
  if (!element) return {};
  eng::Vector3 corners[4];
  element->GetWorldCorners(corners);
  const Vector2 bl = eng::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
  const Vector2 tr = eng::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
  return {bl.x, bl.y, tr.x - bl.x, tr.y - bl.y};
}

namespace {
/// The part of the rectangle on the screen, in whole pixels; empty when none is.
eng::RectInt ClampToScreen(Rect r, int sw, int sh) {
  // Clamps the edges rather than the size, so a part hanging off the screen is cut away instead of
  // shifted in. With x = -10 and width 30 on a screen 100 wide, the edges are 0 and 20, so the
  // width is 20.
  const int x0 = std::clamp(int(std::floor(r.x)), 0, sw), y0 = std::clamp(int(std::floor(r.y)), 0, sh);
  // A negative width or height counts as 0, which keeps x1 >= x0 and y1 >= y0 and so never yields
  // a negative size.
  const int x1 = std::clamp(int(std::floor(r.x + std::max(0.0f, r.width))), 0, sw);
  const int y1 = std::clamp(int(std::floor(r.y + std::max(0.0f, r.height))), 0, sh);
  return {x0, y0, x1 - x0, y1 - y0};
}

/// Copies a rectangle (bottom-left origin) of a top-row-first frame into an opaque texture.
std::shared_ptr<eng::Texture> Crop(const eng::Bitmap& frame, eng::RectInt r) {
  // The rectangle must lie inside the frame and not be empty, as there is no bounds check here;
  // both callers pass it through ClampToScreen and reject empty results first.
  eng::Bitmap out;
  out.width = r.width;
  out.height = r.height;
  out.pixels.resize(size_t(r.width) * size_t(r.height) * 4);
  for (int row = 0; row < r.height; ++row) {
    // For a frame 100 high with r.y = 10 and r.height = 20, row 0 reads source row 70 and row 19
    // reads row 89.
    const int srcY = frame.height - 1 - (r.y + r.height - 1 - row);  // top row of the rect first
    const uint8_t* src = &frame.pixels[(size_t(srcY) * size_t(frame.width) + size_t(r.x)) * 4];
    uint8_t* dst = &out.pixels[size_t(row) * size_t(r.width) * 4];
    std::copy(src, src + size_t(r.width) * 4, dst);
    for (int x = 0; x < r.width; ++x) dst[x * 4 + 3] = 255;  // 24-bit colour: no alpha
  }
  return eng::Texture::FromImage(std::move(out));
}

// Hands the texture back whether or not the file could be written, so a non-null result from a
// capture doesn't prove that a file exists.
std::shared_ptr<eng::Texture> Finish(std::shared_ptr<eng::Texture> tex, bool save, const std::string& name) {
  if (!tex || !save) return tex;
  const std::string path = UIUtils::CaptureFilePath(name);
  std::string png;
  // The encoding comes first and short-circuits, so no file is created when it fails.
  if (!tex->EncodeToPNG(png) || !VYQFileUtils::CreateFile(path, png)) {
    eng::Log::Error("Capture: could not write " + path);
    return tex;
  }
  if (VYQDebug::IsDeBug()) eng::Log::Info("Took a screenshot of an image: " + path);
  return tex;
}
}  // namespace

std::shared_ptr<eng::Texture> UIUtils::CaptureVYQScreenShot(Rect rect, bool save, const std::string& name) {
  eng::Engine* e = eng::Engine::Current();
  eng::Graphics* g = e ? e->graphics() : nullptr;
  eng::Bitmap frame;
  if (!g || !g->ReadFrame(frame) || frame.width <= 0) {
    eng::Log::Error("Capture: no screen to read");
    return nullptr;
  }
  // Clamps against the size of the frame actually read, which is what Crop indexes into.
  const eng::RectInt r = ClampToScreen(rect, frame.width, frame.height);
  if (r.width <= 0 || r.height <= 0) {
    eng::Log::Warning("Capture: the rectangle lies off the screen");
    return nullptr;
  }
  return Finish(Crop(frame, r), save, name);
}

std::shared_ptr<eng::Texture> UIUtils::CaptureVYQScreenShot(Rect rect, const std::string& name) {
  return CaptureVYQScreenShot(rect, true, name);
}

eng::Routine UIUtils::CaptureVYQScreenShot(eng::RectTransform* element) {
  // The reference is taken before the wait because the element may be destroyed until the routine
  // resumes. Waiting for the end of the frame lets the frame be drawn before it is read.
  eng::Ref<eng::RectTransform> ref = element;
  co_await eng::WaitForEndOfFrame{};
  if (eng::RectTransform* el = ref.get()) {
    eng::Camera* cam = VYQGameEntryBase::UICamera();
    // The returned texture is dropped; the saved file, under the same name each time, is the
    // result.
    CaptureVYQScreenShot(GetScreenCoordinates(el, cam), true, "screenShot");
  }
}

std::shared_ptr<eng::Texture> UIUtils::CaptureCamera(eng::Camera* camera, Rect rect, const std::string& name) {
  eng::Engine* e = eng::Engine::Current();
  if (!camera || !e || !e->graphics()) {
    eng::Log::Error("Capture: no camera or screen");
    return nullptr;
  }
  // The target has the screen's size, so the rectangle uses the same pixel coordinates as a screen
  // capture.
  auto rt = eng::RenderTexture::Create(eng::Screen::width(), eng::Screen::height(), 24);
  camera->RenderInto(rt);
  eng::Bitmap frame;
  if (!rt || !rt->ReadPixels(frame) || frame.width <= 0) {
    eng::Log::Error("Capture: the camera's picture could not be read");
    return nullptr;
  }
  const eng::RectInt r = ClampToScreen(rect, frame.width, frame.height);
  // Unlike the screen capture, a rectangle outside the picture returns null without a log entry.
  if (r.width <= 0 || r.height <= 0) return nullptr;
  return Finish(Crop(frame, r), true, name);
}

// ---- measures ----

float UIUtils::GetHeightScale() {
  const int h = eng::Screen::height();
  // Never scales down: heights up to 1920 give 1, and 2400 gives 1.25.
  return h < 1920 ? 1.0f : float(h) / 1920.0f;
}

// Adds up the advances of the characters at the text's font size, in Normal style whatever style
// the text uses. Without firstLineOnly all lines are summed as if they were one.
float UIUtils::GetTextWidth(eng::Text* text, bool firstLineOnly) {
  if (!text) return 0;
  std::string s = text->text();
  if (firstLineOnly) s = s.substr(0, s.find('\n'));
  eng::Font* font = text->fontInUse();
  eng::FontFace* face = font ? font->GetFace(text->fontSize(), eng::FontStyle::Normal) : nullptr;
  if (!face) return 0;
  float width = 0;
  for (size_t i = 0; i < s.size();) {
    // UTF-8 decode of one code point.
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = c;
    int len = 1;
    // The tests run from the highest lead byte down, since each lower bound also matches the
    // longer forms. For the bytes C3 A9, C3 leaves 3 and A9 adds its low six bits, giving U+00E9.
    if (c >= 0xF0) cp = c & 0x07, len = 4;
    else if (c >= 0xE0) cp = c & 0x0F, len = 3;
    else if (c >= 0xC0) cp = c & 0x1F, len = 2;
    // Stops at the end of the string when the last sequence is cut short; i then passes the end
    // and the loop finishes.
    for (int k = 1; k < len && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    i += size_t(len);
    if (face->HasCharacter(cp)) width += face->Advance(cp);
  }
  return width;
}

void UIUtils::SetParticleOrder(eng::GameObject* element, eng::GameObject* target, int zOrder) {
  if (!element || !target) return;
  eng::Canvas* canvas = element->GetComponentInParent<eng::Canvas>(true);
  // Without a canvas above the element the base order is 0.
  SetParticleOrder(target, canvas ? canvas->sortingOrder() : 0, zOrder);
}

void UIUtils::SetParticleOrder(eng::GameObject* target, int order, int zOrder) {
  if (!target) return;
  std::vector<eng::ParticleSystemRenderer*> renderers;
  target->GetComponentsInChildren(renderers, true);
  // Assigns the sum instead of adding to the present order, so repeating the call changes nothing:
  // order 5 with zOrder 2 gives 7 each time.
  for (auto* r : renderers) r->sortingOrder = order + zOrder;
}
