// VYQImageNode: shows one picture of the picture catalogue in a UI image and remembers it, so it
// can let it go when the picture changes or the node is disabled, and save it to the gallery.
//
//   node->SetImage(row, row->ImageName, /*isSmall*/ true, /*placeholder*/ true);
//   node->SetImageData(record, true, false);
//
// Pictures that ship with the game load as texture assets; the others come through the picture
// service's remote loads. With `placeholder` the sprite "ui_select_box_1" of atlas "Home" shows
// until the picture arrives, and stays (with a warning in the log) when it cannot be had. With
// `cropToMask` a picture larger than the RectMask2D of its parent is drawn as the part the mask
// shows, in the mask's rect: the same pixels without clipped triangles, so the picture's opaque
// rectangle hides what lies under it. Asking
// again for the picture shown (same row id and same variant) changes nothing unless its load
// failed; another picture first cancels the old load (still loading) or releases the old picture.
// Main thread only; load results arrive in later frames.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "ui/images/vyq_image_records.h"

namespace eng {
class Image;
}

class VYQImageNode : public eng::Component {
  ENG_COMPONENT(VYQImageNode)
 public:
  void SetImage(const VYQImageInfo* row, const std::string& imageName, bool isSmall, bool placeholder);
  /// A record with a row: preserve the aspect and show the row with the record's name. A missing
  /// record, InfoId 0 or less, or a missing row changes nothing.
  void SetImageData(const VYQImageData* record, bool isSmall, bool placeholder);
  void ShowSelectBox();
  /// Saves the texture of the shown sprite to the gallery; a success is reported to analytics.
  void SaveToGallery(int method);
  /// Cancels the load in flight, or releases the loaded picture.
  void ReleaseImage();

  void OnDisable() override;

  eng::Image* GetImage();
  const VYQImageInfo* Row() const { return row ? &*row : nullptr; }
  const std::string& ImageName() const { return imageName; }
  bool IsSmall() const { return isSmall; }
  bool Loading() const { return loading; }
  /// The last picture asked for could not be loaded (its placeholder, when asked for, shows).
  bool LoadFailed() const { return loadFailed; }
  void set_cropToMask(bool v) { cropToMask = v; }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
    b.Field("image", &VYQImageNode::image);
    b.Field("isSmall", &VYQImageNode::isSmall);
    b.Field("cropToMask", &VYQImageNode::cropToMask);
  }

 private:
  /// The placeholder of request `mine`, unless its picture is there first.
  void ShowPlaceholder(int mine);
  void OnLoaded();
  void OnLoadFailed(const std::string& path);
  /// Shows only the part of the loaded picture that the parent's mask lets through (cropToMask).
  void CropToMask();
  /// Back to the full sprite and the rect of the prefab.
  void Uncrop();

  eng::Ref<eng::Image> image;
  bool isSmall = false;
  bool cropToMask = false;
  /// The rect's size and position before a crop, while one is shown.
  std::optional<std::pair<eng::Vector2, eng::Vector2>> uncropped;
  std::optional<VYQImageInfo> row;
  std::string imageName;
  bool loading = false;
  bool loadFailed = false;
  bool withPlaceholder = false;
  /// Counts requests, so a late result of an earlier picture leaves the current one alone.
  int request = 0;
};
