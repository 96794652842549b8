/*
 * Fills the album's three views from the photo service's lists and turns a tap on a cell into the
 * start of a level, the VIP level form or the picture page. Opening refreshes the service's lists
 * and then selects a view; selecting redraws the tags and the active list, which asks for cells by
 * index, and each cell takes its record from the same list. The service's lists are the shared
 * state: they are read by reference and must be up to date before a view is drawn. While the album
 * is open, a like notification rebuilds the liked list and redraws the current view.
 */
#include "home/photo/vyq_photo_form.h"

#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "engine/scene/reflect.h"
#include "engine/ui/controls/button.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/photo/vyq_photo_page_form.h"
#include "home/photo/vyq_photo_service.h"
#include "home/vyq_home_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/vip/vyq_vip_service.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_node.h"
#include "ui/widgets/register_ui_widgets.h"
#include "ui/widgets/vyq_buttons.h"

namespace {
constexpr int kLikeChannel = 2100;
// A missing child is logged and gives null, and callers test for it, so a prefab without one of
// these parts loses that part and the rest still works.
eng::GameObject* Child(eng::GameObject* root, const std::string& path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  if (!go) VYQDebug::LogWarning0("photo album: no child " + path);
  return go;
}
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
/// The list slot of a view tag (1..3); -1 for None.
int Slot(VYQPhotoEnum tag) {
  // Tags count from 1 and the arrays from 0, so Liked (3) gives slot 2, while None (0) gives -1
  // and must be refused before indexing.
  const int k = int(tag);
  return k >= 1 && k <= VYQPhotoForm::kTagCount ? k - 1 : -1;
}
}  // namespace

// ---- one picture ----

void VYQPhotoItem::Bind() {
  // Cells are recycled and SetData runs for every record they take. Without this guard each reuse
  // would add the listeners again, and one tap would open several forms.
  if (mBound) return;
  mBound = true;
  eng::GameObject* root = gameObject();
  mPicture = Child(root, "Mask/Image");
  mPlay = Child(root, "ButtonPlay");
  mBlack = Child(root, "Black");
  mVip = Child(root, "ImageVip");
  mVipLock = Child(root, "ImageVip/Lock");
  mVideo = Child(root, "ImageVideo");
  mLike = Child(root, "ButtonLike");
  if (auto* button = root->GetComponent<eng::Button>()) button->onClick.AddListener([this] { OnClick(); });
  if (mPlay)
    if (auto* button = mPlay->GetComponent<eng::Button>())
      button->onClick.AddListener([this] { OnPlayClick(); });
}

// The record and tag are stored before Refresh, which reads the record; the tag is used later,
// when a click tells the picture page which list to walk.
void VYQPhotoItem::SetData(std::shared_ptr<VYQImageData> record, VYQPhotoEnum tag) {
  Bind();
  mRecord = std::move(record);
  mTag = tag;
  Refresh();
  if (mLike)
    if (auto* like = mLike->GetComponent<VYQButtonLike>()) like->Setup(mRecord, nullptr);
}

// GetTime 0 marks a picture not obtained yet. Permanent VIP lifts the lock at once without
// changing the record, so the answer can change between two calls.
bool VYQPhotoItem::Locked() const {
  return mRecord && mRecord->GetTime == 0 && !VYQVipService::Instance()->IsPermanentVip();
}
bool VYQPhotoItem::Unplayed() const { return mRecord && mRecord->PassTime == 0; }

void VYQPhotoItem::Refresh() {
  if (!mRecord) return;
  const VYQImageInfo* row = mRecord->GetImageInfo();
  if (mPicture)
    if (auto* node = mPicture->GetComponent<VYQImageNode>()) node->SetImageData(mRecord.get(), true, true);
  // Worked cases: GetTime 0 and PassTime 0 without permanent VIP is locked, so there is no play
  // button and no like button. GetTime above 0 with PassTime 0 shows play under the dark cover.
  // With both above 0 only the like button is left, plus the video mark for a clip.
  const bool locked = Locked(), unplayed = Unplayed();
  const bool play = unplayed && !locked;
  Show(mPlay, play);
  Show(mBlack, unplayed);
  Show(mVipLock, locked);
  Show(mVip, unplayed && row && row->Category == "VIPVIDEO");
  Show(mVideo, !locked && VYQImageService::Instance()->IsVideoImage(row));
  Show(mLike, !locked && !play);
}

void VYQPhotoItem::OnClick() {
  if (!mRecord) return;
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  if (!ui) return;
  // The lock object is a child of the VIP badge, so it is active in the hierarchy only when both
  // are on: an unplayed, locked picture of category VIPVIDEO. A locked picture of another category
  // has its badge off and goes on to the picture page. The test reads what the last Refresh
  // showed, not the record.
  if (mVipLock && mVipLock->activeInHierarchy()) {
    if (const VYQImageInfo* row = mRecord->GetImageInfo())
      UIExtension::OpenUIForm(ui, VYQPhotoForm::kVipLevelFormId, fw::UserData(row));
    return;
  }
  // The page gets the same shared record, not a copy, because it finds its position in the list by
  // comparing pointers.
  auto page = std::make_shared<VYQPhotoPageData>();
  page->Mode = mTag;
  page->ImageData = mRecord;
  UIExtension::OpenUIForm(ui, VYQPhotoPageForm::FormId, fw::UserData(page));
}

void VYQPhotoItem::OnPlayClick() {
  if (!mRecord || Locked()) return;
  const VYQImageInfo* row = mRecord->GetImageInfo();
  if (!row) {
    VYQDebug::LogWarning0("photo album: picture " + mRecord->Id + " has no row; not started");
    return;
  }
  // Read by the album's OnOpen, which then starts on the obtained view instead of the passed one.
  VYQHomeService::Instance()->OpenForm = VYQOpenFormEnum::Photo;
  VYQLevelData level = VYQLevelService::MakeLevelData(row, row->Level);
  // No commit: the picture is played at its own row's level number, and the choices for the
  // player's next level are left alone.
  VYQLevelService::Instance()->StartLevel(&level, false);
  if (row->Type != 1) VYQAnalysService::Instance()->TrackThemeStart(level.ImageName, "photo");
}

// ---- the album ----

void VYQPhotoForm::RegisterTypes() {
  // The flag makes repeated calls harmless. The picture page is registered here too, so it needs
  // no call of its own.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  auto& reg = eng::TypeRegistry::Get();
  reg.RegisterComponent<VYQPhotoForm>("VYQPhotoForm");
  reg.RegisterComponent<VYQPhotoItem>("VYQPhotoItem");
  reg.RegisterComponent<VYQPhotoPageForm>("VYQPhotoPageForm");
}

// Returns the service's own list, so a rebuild there shows through at once; do not keep the
// reference across one. The static empty list gives None something to refer to after the call
// returns.
const std::vector<std::shared_ptr<VYQImageData>>& VYQPhotoForm::ListOf(VYQPhotoEnum tag) {
  static const std::vector<std::shared_ptr<VYQImageData>> kNone;
  VYQPhotoService* photos = VYQPhotoService::Instance();
  switch (tag) {
    case VYQPhotoEnum::Passed:
      return photos->PassedList;
    case VYQPhotoEnum::Obtained:
      return photos->ObtainedList;
    case VYQPhotoEnum::Liked:
      return photos->LikedList;
    default:
      return kNone;
  }
}

VYQScrollList* VYQPhotoForm::List(VYQPhotoEnum tag) const {
  const int slot = Slot(tag);
  return slot < 0 ? nullptr : mLists[size_t(slot)].get();
}

void VYQPhotoForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  eng::GameObject* root = gameObject();
  if (eng::GameObject* go = Child(root, "Content/Top/PropItem"))
    if (auto* item = go->GetComponent<VYQPropItem>()) item->SetProp(101, false);
  for (int k = 1; k <= kTagCount; ++k) {
    const auto tag = VYQPhotoEnum(k);
    const std::string tagPath = "Content/Center/Tags/TagNode" + std::to_string(k);
    mTagMarks[size_t(k - 1)] = Child(root, tagPath + "/ImageSelect");
    // The tag is captured by value, since the loop variable is gone by the time the button is
    // pressed.
    AddButtonListener(tagPath, [this, tag] { SelectTag(tag); });
    eng::GameObject* go = Child(root, "Content/Center/ScrollView" + std::to_string(k));
    VYQScrollList* list = go ? go->GetComponent<VYQScrollList>() : nullptr;
    mLists[size_t(k - 1)] = list;
    if (list)
      list->onCellForRowAtIndexPath = [this, tag](int i, eng::Transform*, UICell* cell) {
        FillCell(tag, i, cell);
      };
  }
  mNoLike = Child(root, "Content/Center/ScrollView3/NoLike");
  mEmpty = Child(root, "Content/Center/Empty");
}

void VYQPhotoForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  // Guards against a second subscription, with which one like change would rebuild the views
  // twice. OnClose removes the handler, built from the same method and object, and clears the flag
  // so that the next opening subscribes again.
  if (!mSubscribed) {
    VYQNotification::AddNotification(kLikeChannel, fw::EventHandler::Of<&VYQPhotoForm::OnLikeChanged>(this));
    mSubscribed = true;
  }
  // Must come before SelectTag, which takes the cell count and the empty notice from these lists.
  VYQPhotoService::Instance()->RefreshPhotoLists();
  SelectTag(VYQHomeService::Instance()->OpenForm == VYQOpenFormEnum::Photo ? VYQPhotoEnum::Obtained
                                                                           : VYQPhotoEnum::Passed);
}

void VYQPhotoForm::OnClose(bool isShutdown, const fw::UserData& userData) {
  if (mSubscribed) {
    VYQNotification::RemoveNotification(kLikeChannel,
                                        fw::EventHandler::Of<&VYQPhotoForm::OnLikeChanged>(this));
    mSubscribed = false;
  }
  UGuiForm::OnClose(isShutdown, userData);
}

void VYQPhotoForm::SelectTag(VYQPhotoEnum tag) {
  if (Slot(tag) < 0) return;
  mCurTag = tag;
  // The liked list is rebuilt whenever its view is chosen, so likes changed while another view was
  // shown are included; the other two lists date from the opening.
  if (tag == VYQPhotoEnum::Liked) VYQPhotoService::Instance()->BuildLikedList();
  RefreshTags();
}

void VYQPhotoForm::RefreshTags() {
  for (int k = 1; k <= kTagCount; ++k) {
    const auto each = VYQPhotoEnum(k);
    const bool on = each == mCurTag;
    Show(mTagMarks[size_t(k - 1)], on);
    if (VYQScrollList* list = mLists[size_t(k - 1)].get()) {
      list->gameObject()->SetActive(on);
      if (on) {
        // The count is set before the redraw, so that cells are asked for by the indexes of the
        // present list.
        list->set_ChildCount(int(ListOf(each).size()));
        list->RefreshViewItem();
      }
    }
  }
  const bool empty = ListOf(mCurTag).empty();
  // This notice lies inside the third scroll view and is hidden along with it, so it needs setting
  // only for the liked view. The other notice lies outside the lists and has to be switched off
  // there explicitly.
  if (mCurTag == VYQPhotoEnum::Liked) Show(mNoLike, empty);
  // The two other views say how their pictures are won.
  Show(mEmpty, mCurTag != VYQPhotoEnum::Liked && empty);
}

void VYQPhotoForm::OnLikeChanged(const void*, const fw::GameEventArgs& e) {
  // The cast is unchecked: whatever is pushed on this channel must be a VYQEventArgs. Other event
  // types on it are ignored.
  if (static_cast<const VYQEventArgs&>(e).EventType != "RefreshPhotoLike_") return;
  VYQPhotoService::Instance()->BuildLikedList();
  RefreshTags();
}

void VYQPhotoForm::FillCell(VYQPhotoEnum tag, int index, UICell* cell) {
  auto* item = dynamic_cast<VYQPhotoItem*>(cell);
  const auto& list = ListOf(tag);
  // An index past the end, for instance after the list has shrunk, leaves the cell as it was.
  if (item && index >= 0 && size_t(index) < list.size()) item->SetData(list[size_t(index)], tag);
}
