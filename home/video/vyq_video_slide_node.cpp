#include "home/video/vyq_video_slide_node.h"

#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "home/image/vyq_image_service.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/images/vyq_image_node.h"
#include "ui/images/vyq_image_records.h"

void VYQVideoSlideNode::Awake() { Bind(); }

void VYQVideoSlideNode::Bind() {
  if (bound_) return;
  bound_ = true;
  eng::GameObject* go = gameObject();
  if (eng::GameObject* i = go->Find("ImageBg2/Mask/Image") ? go->Find("ImageBg2/Mask/Image") : go->Find("Image")) image_ = eng::Ref<VYQImageNode>(i->GetComponent<VYQImageNode>());
  if (eng::GameObject* t = go->Find("TextPage/Text")) page_ = eng::Ref<eng::Text>(t->GetComponent<eng::Text>());
  if (eng::GameObject* l = go->Find("ButtonLeft")) {
    left_ = eng::Ref<eng::GameObject>(l);
    if (eng::Button* b = l->GetComponent<eng::Button>()) b->onClick.AddListener([this] { Prev(); });
  }
  if (eng::GameObject* r = go->Find("ButtonRight")) {
    right_ = eng::Ref<eng::GameObject>(r);
    if (eng::Button* b = r->GetComponent<eng::Button>()) b->onClick.AddListener([this] { Next(); });
  }
}

void VYQVideoSlideNode::SetData(const VYQLogic::VYQVideoInfo* video, std::function<void()> changed) {
  Bind();
  rows_.clear();
  index_ = 0;
  changed_ = std::move(changed);
  if (video)
    for (int32_t id : video->ImageIds())
      if (const VYQImageInfo* row = FindImageInfo(id)) rows_.push_back(row);
  Show();
}

const VYQImageInfo* VYQVideoSlideNode::CurrentRow() const {
  return index_ >= 0 && index_ < Count() ? rows_[size_t(index_)] : nullptr;
}

std::shared_ptr<VYQImageData> VYQVideoSlideNode::GetCurrentImageData() const {
  const VYQImageInfo* row = CurrentRow();
  return row ? VYQImageService::Instance()->FindImageData(row, row->ImageName) : nullptr;
}

void VYQVideoSlideNode::Next() {
  if (index_ + 1 >= Count()) return;
  ++index_;
  Show();
}

void VYQVideoSlideNode::Prev() {
  if (index_ <= 0) return;
  --index_;
  Show();
}

void VYQVideoSlideNode::Show() {
  const VYQImageInfo* row = CurrentRow();
  if (VYQImageNode* node = image_.get()) {
    if (auto record = GetCurrentImageData()) node->SetImageData(record.get(), false, true);
    else if (row) node->SetImage(row, row->ImageName, false, true);
  }
  if (eng::Text* t = page_.get()) t->set_text(Count() ? std::to_string(index_ + 1) + "/" + std::to_string(Count()) : "");
  if (eng::GameObject* l = left_.get()) l->SetActive(index_ > 0);
  if (eng::GameObject* r = right_.get()) r->SetActive(index_ + 1 < Count());
  if (changed_) changed_();
}
