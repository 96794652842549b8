/*
 * Fills the drawing list and its cells from the drawing service. Opening the form takes the cell
 * count from GetDrawCount, which also counts drawings still to come, and the scroll list asks for
 * its rows through the callback set in OnInit. A row gets a copy of its record, or null past the
 * records, and draws itself from that copy. Clicks are answered by the cell: a finished drawing is
 * looked up among the image service's records and handed to the picture page.
 */
#include "home/draw/vyq_draw_list_form.h"

#include <memory>
#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "home/image/vyq_image_service.h"
#include "home/photo/vyq_photo_page_form.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_node.h"

namespace {
eng::GameObject* Part(eng::GameObject* root, const char* path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  if (!go) VYQDebug::LogWarning0(std::string("drawing list: no child ") + path);
  return go;
}
template <class T>
eng::Ref<T> PartOf(eng::GameObject* root, const char* path) {
  eng::GameObject* go = Part(root, path);
  return eng::Ref<T>(go ? go->GetComponent<T>() : nullptr);
}
}  // namespace

// ---- one cell ----

void VYQDrawListItem::Bind() {
  // Awake, SetData and Refresh each call this, since data may arrive before Awake; without the
  // flag every call would add another click listener, and one tap would open the page several
  // times.
  if (bound_) return;
  bound_ = true;
  eng::GameObject* root = gameObject();
  image_ = PartOf<VYQImageNode>(root, "Mask/Mask/Image");
  lock_ = eng::Ref<eng::GameObject>(Part(root, "ImageLock"));
  mask_ = eng::Ref<eng::GameObject>(Part(root, "Mask/Mask"));
  progress_ = PartOf<eng::Image>(root, "Mask/ImagProgress");
  progressText_ = PartOf<eng::Text>(root, "Mask/TextProgress");
  if (auto* button = root->GetComponent<eng::Button>()) button->onClick.AddListener([this] { OnItemClick(); });
}

void VYQDrawListItem::SetData(const VYQDrawData* record) {
  Bind();
  // A copy, because the service keeps its records in a vector that may move them when the next
  // drawing is appended.
  if (record)
    record_ = *record;
  else
    record_.reset();
  Refresh();
}

void VYQDrawListItem::Refresh() {
  Bind();
  if (!record_) {
    // A drawing still to come: locked, no picture.
    if (VYQImageNode* n = image_.get()) {
      n->ReleaseImage();
      if (eng::Image* img = n->GetImage()) img->set_enabled(false);
    }
    if (eng::GameObject* l = lock_.get()) l->SetActive(true);
    if (eng::Text* t = progressText_.get()) t->set_text("");
    if (eng::Image* p = progress_.get()) p->set_fillAmount(0);
    return;
  }
  if (VYQImageNode* n = image_.get()) {
    // Undoes the switch-off of the locked state: a cell that was locked can get a record when the
    // form is opened again.
    if (eng::Image* img = n->GetImage()) img->set_enabled(true);
    n->SetImage(record_->GetImageInfo(), record_->ImageName, true, true);
  }
  if (eng::GameObject* l = lock_.get()) l->SetActive(false);
  if (eng::Text* t = progressText_.get())
    t->set_text(record_->PassTime < 1 ? std::to_string(record_->Progress) + "%" : std::string());
  // The fill is the part still hidden: Progress 36 gives the text "36%" and a fill of 0.64, while
  // a finished drawing has no text and a fill of 0.
  if (eng::Image* p = progress_.get())
    p->set_fillAmount(record_->PassTime <= 0 ? 1.0f - float(record_->Progress) / 100.0f : 0.0f);
}

void VYQDrawListItem::OnItemClick() {
  if (!record_ || record_->PassTime <= 0) return;
  auto picture = VYQImageService::Instance()->FindImageData(record_->GetImageInfo(), record_->ImageName);
  if (!picture) {
    VYQDebug::LogWarning0("drawing list: the finished drawing " + record_->Id + " has no picture record");
    return;
  }
  auto page = std::make_shared<VYQPhotoPageData>();
  page->Mode = VYQPhotoEnum::None;
  page->ImageData = std::move(picture);
  UIExtension::OpenUIForm(VYQGameEntryBase::UI(), VYQPhotoPageForm::FormId, fw::UserData(page));
}

// ---- the list ----

void VYQDrawListForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  AddButtonListener("ContentBase/ImagBigBg/ButtonClose", [this] { Close(true); });
  list_ = PartOf<VYQScrollList>(gameObject(), "ContentBase/ImagBigBg/ImageSmallBg/Scroll View");
  if (VYQScrollList* list = list_.get())
    list->onCellForRowAtIndexPath = [this](int index, eng::Transform*, UICell* cell) { OnCellForRow(index, cell); };
}

void VYQDrawListForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  if (VYQScrollList* list = list_.get()) {
    list->set_ChildCount(VYQDrawService::Instance()->GetDrawCount());
    // A reopened form keeps its cells: fill them from the records as they are now.
    list->RefreshViewItem();
  }
}

void VYQDrawListForm::OnCellForRow(int index, UICell* cell) {
  auto* item = dynamic_cast<VYQDrawListItem*>(cell);
  if (!item) return;
  const auto& drawings = VYQDrawService::Instance()->DrawList();
  // With 3 records and a count of 10, rows 0 to 2 show records and rows 3 to 9 get null, the
  // locked look.
  const bool recorded = drawings && index >= 0 && index < int(drawings->List.size());
  item->SetData(recorded ? &drawings->List[size_t(index)] : nullptr);
}
