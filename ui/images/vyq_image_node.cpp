/*
 * Drives one UI image from picture request to release. SetImage lets go of the previous picture,
 * raises the request number, may put up a placeholder and starts a local or service load, whose
 * callback ends in OnLoaded or OnLoadFailed. These callbacks and the placeholder compare their
 * captured number with the current one, so a late answer to an older request leaves the newer
 * picture alone. A crop is a temporary state on top: it changes the override sprite and the rect,
 * and Uncrop undoes it before the next picture.
 */
#include "ui/images/vyq_image_node.h"

#include <algorithm>
#include <cmath>

#include "core/log/vyq_debug.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/ui_utils.h"
#include "ui/widgets/vyq_ui_services.h"

eng::Image* VYQImageNode::GetImage() {
  if (!image) image = GetComponent<eng::Image>();
  return image.get();
}

void VYQImageNode::SetImage(const VYQImageInfo* newRow, const std::string& name, bool small, bool placeholder) {
  eng::Image* img = GetImage();
  if (!newRow) {
    VYQDebug::Log("VYQImageNode: no picture row for " + name);
    return;
  }
  if (row) {
    // Row id and variant decide whether this is the same picture; a repeat during the first load
    // also stops here. After a failure the same request goes through as a retry.
    if (row->Id() == newRow->Id() && isSmall == small && !loadFailed) return;
    // Reads row, isSmall and imageName of the old picture, so it has to run before they are
    // overwritten below.
    ReleaseImage();
  }
  Uncrop();
  row = *newRow;
  imageName = name;
  isSmall = small;
  loading = true;
  loadFailed = false;
  withPlaceholder = placeholder;
  const int mine = ++request;
  if (placeholder) ShowPlaceholder(mine);
  IVYQImageService* pictures = UIServices::ImageService();
  if (!pictures) {
    UIServices::ReportMissing("picture service");
    return;
  }
  eng::Ref<VYQImageNode> self = this;
  std::string shown = imageName;
  if (row->IsLocal == 1) {
    const std::string path = pictures->GetLocalTexturePath(&*row, imageName, isSmall);
    VYQDebug::Log(path);
    VYQUIExtensionBase::ImageLoadAsset(
        img, path,
        [self, mine, shown] {
          if (VYQImageNode* n = self.get(); n && n->request == mine) n->OnLoaded();
          VYQDebug::Log(">>> image changed " + shown);
        },
        [self, mine, path] {
          if (VYQImageNode* n = self.get(); n && n->request == mine) n->OnLoadFailed(path);
        });
    return;
  }
  VYQDebug::Log("loading image 1:" + imageName);
  pictures->LoadImageInto(img, &*row, isSmall, imageName, [self, mine](int status, const std::string& path) {
    VYQImageNode* n = self.get();
    if (n && n->request == mine) {
      if (status == CALL_SUCCESS) n->OnLoaded();
      else n->OnLoadFailed(path);
    }
    VYQDebug::Log("loading image 2:" + path + ",state:" + CallBackStatusName(status));
  });
}

void VYQImageNode::OnLoaded() {
  loading = false;
  loadFailed = false;
  if (cropToMask) CropToMask();
  // The placeholder hid an image that had nothing to show yet.
  if (eng::Image* img = GetImage(); img && withPlaceholder) img->set_enabled(true);
}

void VYQImageNode::OnLoadFailed(const std::string& path) {
  // A placeholder asked for stays up, so the card is never an empty white box.
  VYQDebug::LogWarning0("VYQImageNode: the picture " + path + " could not be loaded; " +
                        (withPlaceholder ? "the placeholder stays" : "nothing new is shown"));
  // loading stays true here: a placeholder atlas that arrives after the failure still passes the
  // test in ShowPlaceholder, and the next ReleaseImage takes the cancel branch.
  loadFailed = true;
}

void VYQImageNode::SetImageData(const VYQImageData* record, bool small, bool placeholder) {
  if (!record || record->InfoId <= 0) return;
  // CropToMask reads this flag when the picture arrives, so it is set before the load starts.
  if (eng::Image* img = GetImage()) img->set_preserveAspect(true);
  const VYQImageInfo* info = record->GetImageInfo();
  if (!info) return;
  SetImage(info, record->ImageName, small, placeholder);
}

void VYQImageNode::ShowSelectBox() {
  Uncrop();
  UIUtils::ReplaceImageAtlasInModules(GetImage(), "Home", "ui_select_box_1", false);
}

void VYQImageNode::ShowPlaceholder(int mine) {
  // The placeholder's atlas may still be loading when the picture arrives (a picture in memory comes
  // at once): it goes on the image only while that picture is still awaited.
  eng::Ref<VYQImageNode> self = this;
  // An image without a sprite draws a plain white box: it stays hidden until it has something.
  if (eng::Image* img = GetImage(); img && !img->sprite()) img->set_enabled(false);
  UIUtils::ReplaceAtlasByRootName(
      "Home",
      [self, mine](const std::shared_ptr<eng::SpriteAtlas>& atlas) {
        VYQImageNode* n = self.get();
        eng::Image* img = n ? n->GetImage() : nullptr;
        if (!img || !atlas || n->request != mine || !n->loading) return;
        img->set_sprite(atlas->GetSprite("ui_select_box_1"));
        img->set_enabled(true);
      },
      "Modules");
}

void VYQImageNode::SaveToGallery(int method) {
  eng::Image* img = GetImage();
  std::shared_ptr<eng::Texture> texture;
  if (img && img->sprite()) texture = img->sprite()->texture;
  if (!texture) {
    VYQDebug::Error("VYQImageNode: no picture to save for " + imageName);
    return;
  }
  IVYQSaveToGallery* gallery = UIServices::Gallery();
  if (!gallery) {
    UIServices::ReportMissing("gallery saver");
    return;
  }
  std::string name = imageName;
  gallery->SaveImage(texture, [name, method](bool ok) {
    if (!ok) return;
    if (IVYQAnalysService* a = UIServices::Analys()) a->TrackDownloadSuccess(name, method);
  });
}

// The loading flag picks between cancel and release. Neither row nor loading changes here, so the
// caller replaces or clears row afterwards; a second call would let the same picture go twice.
void VYQImageNode::ReleaseImage() {
  IVYQImageService* pictures = UIServices::ImageService();
  if (!pictures) return;
  const VYQImageInfo* r = row ? &*row : nullptr;
  if (loading) pictures->CancelImageLoad(r, isSmall, imageName);
  else pictures->ReleaseLoadedImage(r, isSmall, imageName);
}

void VYQImageNode::CropToMask() {
  eng::Image* img = GetImage();
  auto* rt = GetComponent<eng::RectTransform>();
  eng::GameObject* parent = gameObject()->parent();
  auto* mask = parent ? parent->GetComponent<eng::RectMask2D>() : nullptr;
  auto* area = parent ? parent->GetComponent<eng::RectTransform>() : nullptr;
  if (!img || !rt || !mask || !area) return;
  const std::shared_ptr<eng::Sprite> full = img->sprite();
  // Only with equal anchors is sizeDelta the rect's own size; with stretched anchors it is
  // relative to the parent, and the picture stays uncropped.
  if (!full || !full->texture || rt->anchorMin() != rt->anchorMax()) return;
  // For the aspect test below, a 1000x2000 sprite in a 500x1000 rect gives 1000*1000 - 2000*500 =
  // 0 and may be cropped; in a 500x900 rect the difference is 100000 against a limit of 900.
  const eng::Vector2 size = rt->sizeDelta();
  // A picture kept to its aspect in a rect of another shape is not drawn over the whole rect.
  if (img->preserveAspect() && std::abs(full->rect.width * size.y - full->rect.height * size.x) >
                                   0.001f * full->rect.width * size.y)
    return;
  // The picture's rect in the parent's space, from its anchor point and pivot.
  const eng::Rect pr = area->rect();
  const eng::Vector2 pivotAt{pr.x + pr.width * rt->anchorMin().x + rt->anchoredPosition().x,
                             pr.y + pr.height * rt->anchorMin().y + rt->anchoredPosition().y};
  // Example in x: pivotAt 100, width 1200 and pivot 0.5 give -500 to 700; a mask from -540 to 540
  // leaves x0 = -500 and x1 = 540.
  const eng::Rect r{pivotAt.x - size.x * rt->pivot().x, pivotAt.y - size.y * rt->pivot().y, size.x, size.y};
  const eng::Rect m = mask->clipRect();
  const float x0 = std::max(r.xMin(), m.xMin()), y0 = std::max(r.yMin(), m.yMin());
  const float x1 = std::min(r.xMax(), m.xMax()), y1 = std::min(r.yMax(), m.yMax());
  if (x1 <= x0 || y1 <= y0 || r.width <= 0 || r.height <= 0) return;
  if (x0 == r.xMin() && y0 == r.yMin() && x1 == r.xMax() && y1 == r.yMax()) return;  // nothing hidden
  // Scales the visible share to sprite pixels: in that example a sprite 600 pixels wide keeps 1040
  // / 1200 * 600 = 520 pixels from its left edge.
  const eng::Rect s = full->rect;
  const eng::Rect part{s.x + (x0 - r.x) / r.width * s.width, s.y + (y0 - r.y) / r.height * s.height,
                       (x1 - x0) / r.width * s.width, (y1 - y0) / r.height * s.height};
  img->set_overrideSprite(eng::Sprite::Create(full->texture, part, full->pivot, full->pixelsPerUnit));
  // Saved before the rect changes, and just once, so Uncrop returns to the original rect even
  // after several crops.
  if (!uncropped) uncropped = std::make_pair(rt->sizeDelta(), rt->anchoredPosition());
  rt->set_sizeDelta({x1 - x0, y1 - y0});
  // Moves the pivot to its place in the smaller rect: with anchoredPosition 100 in that example,
  // 100 - 500 + 1040 * 0.5 - 100 = 20.
  rt->set_anchoredPosition({rt->anchoredPosition().x + x0 + (x1 - x0) * rt->pivot().x - pivotAt.x,
                            rt->anchoredPosition().y + y0 + (y1 - y0) * rt->pivot().y - pivotAt.y});
}

void VYQImageNode::Uncrop() {
  if (!uncropped) return;
  if (eng::Image* img = GetImage()) img->set_overrideSprite(nullptr);
  if (auto* rt = GetComponent<eng::RectTransform>()) {
    rt->set_sizeDelta(uncropped->first);
    rt->set_anchoredPosition(uncropped->second);
  }
  uncropped.reset();
}

// The row goes last because ReleaseImage needs it; with it empty, SetImage loads the same picture
// anew when the node is used again.
void VYQImageNode::OnDisable() {
  Uncrop();
  ReleaseImage();
  row.reset();
}
