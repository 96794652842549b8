#include "ui/images/vyq_image_node.h"

#include "core/log/vyq_debug.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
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
    if (row->Id() == newRow->Id() && isSmall == small) return;
    ReleaseImage();
  }
  row = *newRow;
  imageName = name;
  isSmall = small;
  loading = true;
  const int mine = ++request;
  IVYQImageService* pictures = VYQUIServices::ImageService();
  if (!pictures) {
    VYQUIServices::ReportMissing("picture service");
    return;
  }
  if (row->IsLocal == 1) {
    const std::string path = pictures->GetLocalTexturePath(&*row, imageName, isSmall);
    VYQDebug::Log(path);
    std::string shown = imageName;
    VYQUIExtensionBase::ImageLoadAsset(img, path, [shown] { VYQDebug::Log(">>> image changed " + shown); });
    return;
  }
  if (placeholder) ShowSelectBox();
  VYQDebug::Log("loading image 1:" + imageName);
  eng::Ref<VYQImageNode> self = this;
  std::string shown = imageName;
  pictures->LoadImageInto(img, &*row, isSmall, imageName, [self, mine, shown](int status, const std::string& path) {
    VYQImageNode* n = self.get();
    if (status == CALL_SUCCESS) {
      if (n && n->request == mine) n->loading = false;
    } else {
      VYQDebug::Log("load error :" + shown);
    }
    VYQDebug::Log("loading image 2:" + path + ",state:" + CallBackStatusName(status));
  });
}

void VYQImageNode::SetImageData(const VYQImageData* record, bool small, bool placeholder) {
  if (!record || record->InfoId <= 0) return;
  if (eng::Image* img = GetImage()) img->set_preserveAspect(true);
  const VYQImageInfo* info = record->GetImageInfo();
  if (!info) return;
  SetImage(info, record->ImageName, small, placeholder);
}

void VYQImageNode::ShowSelectBox() {
  UIUtils::ReplaceImageAtlasInModules(GetImage(), "Home", "ui_select_box_1", false);
}

void VYQImageNode::SaveToGallery(int method) {
  eng::Image* img = GetImage();
  std::shared_ptr<eng::Texture> texture;
  if (img && img->sprite()) texture = img->sprite()->texture;
  if (!texture) {
    VYQDebug::Error("VYQImageNode: no picture to save for " + imageName);
    return;
  }
  IVYQSaveToGallery* gallery = VYQUIServices::Gallery();
  if (!gallery) {
    VYQUIServices::ReportMissing("gallery saver");
    return;
  }
  std::string name = imageName;
  gallery->SaveImage(texture, [name, method](bool ok) {
    if (!ok) return;
    if (IVYQAnalysService* a = VYQUIServices::Analys()) a->TrackDownloadSuccess(name, method);
  });
}

void VYQImageNode::ReleaseImage() {
  IVYQImageService* pictures = VYQUIServices::ImageService();
  if (!pictures) return;
  const VYQImageInfo* r = row ? &*row : nullptr;
  if (loading) pictures->CancelImageLoad(r, isSmall, imageName);
  else pictures->ReleaseLoadedImage(r, isSmall, imageName);
}

void VYQImageNode::OnDisable() {
  ReleaseImage();
  row.reset();
}
