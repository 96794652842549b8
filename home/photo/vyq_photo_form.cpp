#include "home/photo/vyq_photo_form.h"

#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/scene/reflect.h"
#include "engine/ui/controls/button.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/photo/vyq_photo_service.h"
#include "home/vyq_home_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/vip/vyq_vip_service.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_node.h"
#include "ui/widgets/register_ui_widgets.h"

namespace {
eng::GameObject* Child(eng::GameObject* root, const std::string& path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  if (!go) VYQDebug::LogWarning0("photo album: no child " + path);
  return go;
}
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
size_t Slot(VYQPhotoEnum tag) { return tag == VYQPhotoEnum::Obtained ? 1 : 0; }
}  // namespace

// ---- one picture ----

void VYQPhotoItem::Bind() {
  if (mBound) return;
  mBound = true;
  eng::GameObject* root = gameObject();
  mPicture = Child(root, "Mask/Image");
  mPlay = Child(root, "ButtonPlay");
  mBlack = Child(root, "Black");
  mVip = Child(root, "ImageVip");
  mVipLock = Child(root, "ImageVip/Lock");
  mVideo = Child(root, "ImageVideo");
  if (auto* button = root->GetComponent<eng::Button>()) button->onClick.AddListener([this] { OnClick(); });
  if (mPlay)
    if (auto* button = mPlay->GetComponent<eng::Button>()) button->onClick.AddListener([this] { OnPlayClick(); });
}

void VYQPhotoItem::SetData(std::shared_ptr<VYQImageData> record, VYQPhotoEnum tag, VYQPhotoForm* owner) {
  Bind();
  mRecord = std::move(record);
  mTag = tag;
  mOwner = owner;
  Refresh();
}

bool VYQPhotoItem::Locked() const {
  return mRecord && mRecord->GetTime == 0 && !VYQVipService::Instance()->IsPermanentVip();
}
bool VYQPhotoItem::Unplayed() const { return mRecord && mRecord->PassTime == 0; }

void VYQPhotoItem::Refresh() {
  if (!mRecord) return;
  const VYQImageInfo* row = mRecord->GetImageInfo();
  if (mPicture)
    if (auto* node = mPicture->GetComponent<VYQImageNode>()) node->SetImageData(mRecord.get(), true, true);
  const bool locked = Locked(), unplayed = Unplayed();
  Show(mPlay, unplayed && !locked);
  Show(mBlack, unplayed);
  Show(mVipLock, locked);
  Show(mVip, locked || (unplayed && row && row->Category == "VIPVIDEO"));
  Show(mVideo, !locked && VYQImageService::Instance()->IsVideoImage(row));
}

void VYQPhotoItem::OnClick() {
  if (!mRecord) return;
  if (Locked()) {
    if (fw::UIComponent* ui = VYQGameEntryBase::UI(); ui && mRecord->GetImageInfo())
      UIExtension::OpenUIForm(ui, VYQPhotoForm::kVipLevelFormId, fw::UserData(mRecord->GetImageInfo()));
    return;
  }
  if (mOwner) mOwner->ShowLarge(mRecord);
}

void VYQPhotoItem::OnPlayClick() {
  if (!mRecord || Locked()) return;
  const VYQImageInfo* row = mRecord->GetImageInfo();
  if (!row) {
    VYQDebug::LogWarning0("photo album: picture " + mRecord->Id + " has no row; not started");
    return;
  }
  VYQHomeService::Instance()->OpenForm = VYQOpenFormEnum::Photo;
  VYQLevelData level = VYQLevelService::MakeLevelData(row, row->Level);
  VYQLevelService::Instance()->StartLevel(&level, false);
  if (row->Type != 1) VYQAnalysService::Instance()->TrackThemeStart(level.ImageName, "photo");
}

// ---- the album ----

void VYQPhotoForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  auto& reg = eng::TypeRegistry::Get();
  reg.RegisterComponent<VYQPhotoForm>("VYQPhotoForm");
  reg.RegisterComponent<VYQPhotoItem>("VYQPhotoItem");
}

const std::vector<std::shared_ptr<VYQImageData>>& VYQPhotoForm::ListOf(VYQPhotoEnum tag) {
  VYQPhotoService* photos = VYQPhotoService::Instance();
  return tag == VYQPhotoEnum::Obtained ? photos->ObtainedList : photos->PassedList;
}

VYQScrollList* VYQPhotoForm::List(VYQPhotoEnum tag) const { return mLists[Slot(tag)].get(); }

void VYQPhotoForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  if (eng::GameObject* go = Child(root, "Content/Top/PropItem"))
    if (auto* item = go->GetComponent<VYQPropItem>()) item->SetProp(101, false);
  for (int k = 1; k <= 2; ++k) {
    const auto tag = VYQPhotoEnum(k);
    const std::string tagPath = "Content/Center/Tags/TagNode" + std::to_string(k);
    mTagMarks[Slot(tag)] = Child(root, tagPath + "/ImageSelect");
    AddButtonListener(tagPath, [this, tag] { SelectTag(tag); });
    eng::GameObject* go = Child(root, "Content/Center/ScrollView" + std::to_string(k));
    VYQScrollList* list = go ? go->GetComponent<VYQScrollList>() : nullptr;
    mLists[Slot(tag)] = list;
    if (list) list->onCellForRowAtIndexPath = [this, tag](int i, eng::Transform*, UICell* cell) { FillCell(tag, i, cell); };
  }
  mEmpty = Child(root, "Content/Center/Empty");
  mLarge = Child(root, "Large");
  mLargePicture = Child(root, "Large/Panel/Mask/Image");
  AddButtonListener("Large", [this] { ShowLarge(nullptr); });
}

void VYQPhotoForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  ShowLarge(nullptr);
  VYQPhotoService::Instance()->RefreshPhotoLists();
  SelectTag(VYQHomeService::Instance()->OpenForm == VYQOpenFormEnum::Photo ? VYQPhotoEnum::Obtained : VYQPhotoEnum::Passed);
}

void VYQPhotoForm::SelectTag(VYQPhotoEnum tag) {
  if (tag != VYQPhotoEnum::Passed && tag != VYQPhotoEnum::Obtained) return;
  mCurTag = tag;
  for (int k = 1; k <= 2; ++k) {
    const auto each = VYQPhotoEnum(k);
    const bool on = each == tag;
    Show(mTagMarks[Slot(each)], on);
    if (VYQScrollList* list = mLists[Slot(each)].get()) {
      list->gameObject()->SetActive(on);
      if (on) {
        list->set_ChildCount(int(ListOf(each).size()));
        list->RefreshViewItem();
      }
    }
  }
  Show(mEmpty, ListOf(tag).empty());
}

void VYQPhotoForm::FillCell(VYQPhotoEnum tag, int index, UICell* cell) {
  auto* item = dynamic_cast<VYQPhotoItem*>(cell);
  const auto& list = ListOf(tag);
  if (item && index >= 0 && size_t(index) < list.size()) item->SetData(list[size_t(index)], tag, this);
}

void VYQPhotoForm::ShowLarge(const std::shared_ptr<VYQImageData>& record) {
  Show(mLarge, record != nullptr);
  if (record && mLargePicture)
    if (auto* node = mLargePicture->GetComponent<VYQImageNode>()) node->SetImageData(record.get(), false, true);
}

bool VYQPhotoForm::ShowsLarge() const { return mLarge && mLarge->activeSelf(); }
