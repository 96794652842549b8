/*
 * Fills a recycling list with rows of five places, each showing a passed level or the number of
 * one still to come, and starts a level when a passed place is tapped. On opening, the form counts
 * the passed levels and sizes the list. The list then asks FillCell for each cell, which passes a
 * row number down to SetRow, and that hands each place its record or null. The row count must be
 * set before the list is refreshed, because FillCell uses it to turn cell indexes into rows. Cells
 * are refilled with other rows, so a refill sets every visible part again.
 */
#include "home/career/vyq_level_career_form.h"

#include <string>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/scene/reflect.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "home/photo/vyq_photo_service.h"
#include "home/vyq_home_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/level/vyq_jgame_service.h"
#include "progression/props/vyq_prop_items.h"
#include "progression/vip/vyq_vip_service.h"
#include "ui/forms/register_ui_forms.h"
#include "ui/forms/ui_extension.h"
#include "ui/images/vyq_image_node.h"
#include "ui/widgets/register_ui_widgets.h"

namespace {
constexpr int kVipLevelFormId = 11037;
// Levels 10, 20, 30 and so on count as VIP. Zero needs its own test, since 0 % 10 is also 0.
bool IsVipLevel(int level) { return level > 0 && level % 10 == 0; }

eng::GameObject* Child(eng::GameObject* root, const std::string& path) {
  eng::GameObject* go = root ? root->Find(path) : nullptr;
  if (!go) VYQDebug::LogWarning0("career map: no child " + path);
  return go;
}
}  // namespace

// ---- one place ----

void VYQCareerItem::InitView() {
  // SetData comes through here on every refill. Without this guard each refill would add another
  // click listener, and one tap would run OnClick several times.
  if (mBound) return;
  mBound = true;
  eng::GameObject* root = gameObject();
  mVipBorder = Child(root, "ImageVipBorder");
  mLock = Child(root, "ImageLock");
  mLayout = Child(root, "Layout");
  mPicture = Child(root, "Mask/Image");
  // The parent is kept because Refresh scales it for VIP places, and the picture inside grows with
  // it.
  if (mPicture) mPictureParent = mPicture->transform()->parent() ? mPicture->transform()->parent()->gameObject() : nullptr;
  for (int s = 1; s <= 3; ++s)
    mStars[s - 1] = Child(root, "Layout/Image" + std::to_string(s) + "/Image");
  if (eng::GameObject* go = Child(root, "Image/TextBase")) mText = go->GetComponent<eng::Text>();
  if (auto* button = root->GetComponent<eng::Button>()) button->onClick.AddListener([this] { OnClick(); });
}

void VYQCareerItem::SetData(const VYQLevelData* record, int row, int place) {
  InitView();
  mHasRecord = record != nullptr;
  // The record is copied, so a tap that comes after the passed list has changed still reads valid
  // data.
  mRecord = record ? *record : VYQLevelData{};
  mRow = row;
  mPlace = place;
  Refresh();
}

// A place without a record counts on by position: row 2, place 3 shows 2 * 5 + 3 = 13. A passed
// level shows the number in its record.
int VYQCareerItem::ShownNumber() const { return mHasRecord ? mRecord.Level : mRow * 5 + mPlace; }

void VYQCareerItem::Refresh() {
  auto show = [](const eng::Ref<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
  };
  bool vip = false;
  if (mHasRecord) {
    // Stars light from the left: a StarNum of 2 turns on the first and second and turns off the
    // third.
    for (int s = 1; s <= 3; ++s) show(mStars[s - 1], s <= mRecord.StarNum);
    if (mPicture)
      if (auto* node = mPicture->GetComponent<VYQImageNode>())
        node->SetImage(FindImageInfo(mRecord.InfoId), mRecord.ImageName, true, true);
    const int mapId = VYQImageService::Instance()->GetMapIdForLevel(mRecord.InfoId, true);
    // The VIP look needs both a map entry for the level and a level number that is a multiple of
    // ten.
    vip = VYQJGameService::Instance()->GetMapLevelInfo(mapId) && IsVipLevel(mRecord.Level);
  }
  show(mLayout, mHasRecord);
  show(mLock, !mHasRecord);
  show(mPicture, mHasRecord);
  show(mVipBorder, vip);
  if (mPictureParent) {
    // The scale goes back to 1 for ordinary places too, as the same cell may have shown a VIP
    // level before.
    const float s = vip ? kVipScale : 1.0f;
    mPictureParent->transform()->set_localScale({s, s, 1});
  }
  if (mText) mText->set_text(std::to_string(ShownNumber()));
}

void VYQCareerItem::OnClick() {
  if (!mHasRecord) return;
  VYQLevelService* levels = VYQLevelService::Instance();
  const VYQImageInfo* row = mRecord.GetImageInfo();
  // Ordinary levels replay at once. VIP levels go on to the ownership test below.
  if (!IsVipLevel(mRecord.Level)) {
    VYQHomeService::Instance()->OpenForm = VYQOpenFormEnum::Career;
    VYQLevelData level = VYQLevelService::MakeLevelData(row, mRecord.Level);
    if (!row) level.ImageName = mRecord.ImageName;  // a record whose picture row is gone still replays
    level.IsPass = 1;
    levels->StartLevel(&level, false);
    VYQAnalysService::Instance()->TrackThemeStart(level.ImageName, "career");
    if (fw::UIComponent* ui = VYQGameEntryBase::UI(); ui && UIExtension::HasUIForm(ui, VYQLevelCareerForm::FormId))
      UIExtension::CloseUIForm(ui, VYQLevelCareerForm::FormId);
    return;
  }
  const std::shared_ptr<VYQImageData> picture = VYQPhotoService::Instance()->FindImageData(row);
  // A VIP picture whose GetTime is 0 needs a permanent VIP to play. Otherwise the VIP level form
  // opens with the picture row, or nothing happens when that row is missing.
  if (!row || !picture || (picture->GetTime == 0 && !VYQVipService::Instance()->IsPermanentVip())) {
    if (fw::UIComponent* ui = VYQGameEntryBase::UI(); ui && row)
      UIExtension::OpenUIForm(ui, kVipLevelFormId, fw::UserData(row));
    return;
  }
  VYQHomeService::Instance()->OpenForm = VYQOpenFormEnum::Career;
  VYQLevelData level = VYQLevelService::MakeLevelData(row, row->Level);
  // Unlike the ordinary replay, the level counts as passed only when the picture has a pass time.
  if (picture->PassTime > 0) level.IsPass = 1;
  levels->StartLevel(&level, false);
  if (row->Type != 1) VYQAnalysService::Instance()->TrackThemeStart(level.ImageName, "photo");
}

// ---- one row ----

void VYQLevelCareerItem::Bind() {
  if (mBound) return;
  mBound = true;
  for (int k = 1; k <= 5; ++k) {
    eng::GameObject* go = Child(gameObject(), "VYQCareerItem" + std::to_string(k));
    mPlaces[k - 1] = go ? go->GetComponent<VYQCareerItem>() : nullptr;
  }
  // Looked up without Child, so a row prefab that has no line gives no warning.
  mLine = gameObject()->Find("Lines1");
}

VYQCareerItem* VYQLevelCareerItem::Place(int k) const { return k >= 1 && k <= 5 ? mPlaces[k - 1].get() : nullptr; }

void VYQLevelCareerItem::SetRow(int row) {
  Bind();
  mRow = row;
  const auto& passed = VYQLevelService::Instance()->PassList().List;
  for (int k = 1; k <= 5; ++k) {
    // Places are numbered from 1 but the list from 0: row 2, place 3 reads index 12, the 13th
    // passed level. Indexes past the end get null and show as locked.
    const size_t index = size_t(row) * 5 + size_t(k) - 1;
    if (VYQCareerItem* place = mPlaces[k - 1].get()) place->SetData(index < passed.size() ? &passed[index] : nullptr, row, k);
  }
  if (mLine) mLine->SetActive(row != 0);
}

// ---- the form ----

void VYQLevelCareerForm::RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterUIFormTypes();
  RegisterUIWidgetTypes();
  auto& reg = eng::TypeRegistry::Get();
  reg.RegisterComponent<VYQLevelCareerForm>("VYQLevelCareerForm");
  reg.RegisterComponent<VYQLevelCareerItem>("VYQLevelCareerItem");
  reg.RegisterComponent<VYQCareerItem>("VYQCareerItem");
}

void VYQLevelCareerForm::OnInit(const fw::UserData& userData) {
  UGuiForm::OnInit(userData);
  const std::pair<const char*, int> counters[] = {{"Top/VYQPropItemGold", 101}, {"Top/VYQPropItemStar", 102}};
  for (const auto& [path, prop] : counters) {
    eng::GameObject* go = Child(gameObject(), std::string("Content/") + path);
    if (VYQPropItem* item = go ? go->GetComponent<VYQPropItem>() : nullptr) item->SetProp(prop, false);
  }
  if (eng::GameObject* go = Child(gameObject(), "Content/Scroll View")) mList = go->GetComponent<VYQScrollList>();
  if (VYQScrollList* list = mList.get()) {
    // The callbacks are set here, before OnOpen gives the list its row count, so the first cells
    // already find FillCell.
    list->onCellForRowAtIndexPath = [this](int i, eng::Transform*, UICell* cell) { FillCell(i, cell); };
    list->onFirstInitVYQScrollList = [this] { JumpToCurrent(); };
    list->onInitVYQScrollList = [this] { JumpToCurrent(); };
  } else {
    VYQDebug::LogWarning0("career map: no recycling list at Content/Scroll View");
  }
  mButtonCurLevel = Child(gameObject(), "Content/ButtonCurLevel");
  AddButtonListener("Content/ButtonCurLevel", [this] { JumpToCurrent(); });
}

void VYQLevelCareerForm::OnOpen(const fw::UserData& userData) {
  UGuiForm::OnOpen(userData);
  VYQPhotoService::Instance()->RefreshPhotoLists();
  // With 12 passed levels this is 3 rows, the last one partly filled, plus 10 locked rows: 13.
  // With none passed it is 10.
  mRows = RowsFor(int(VYQLevelService::Instance()->PassList().List.size()));
  if (VYQScrollList* list = mList.get()) {
    list->set_ChildCount(mRows);
    list->RefreshViewItem();
    JumpToCurrent();
  }
}

void VYQLevelCareerForm::FillCell(int index, UICell* cell) {
  auto* row = dynamic_cast<VYQLevelCareerItem*>(cell);
  if (!row) return;
  // With 13 rows, cell 0 shows row 12 and cell 12 shows row 0.
  row->SetRow(mRows - 1 - index);  // reversed: row 0 is the last cell, at the bottom
  // The jump button shows while the bottom rows (the newest levels) are out of view.
  if (mButtonCurLevel && mList) {
    const int last = mList->EndIndex();
    mButtonCurLevel->SetActive(last < mRows);
  }
}

void VYQLevelCareerForm::JumpToCurrent() {
  // The target is the last cell, the one FillCell gives row 0.
  if (VYQScrollList* list = mList.get(); list && mRows > 0) list->JumpToViewItem(mRows - 1, 1.0f);
}
