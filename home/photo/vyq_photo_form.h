// VYQPhotoForm (form 11008): the photo album, the fifth tab of the home tab bar. Two views as tags:
// the level pictures the player passed and the other pictures obtained. A cell shows the picture; an
// unplayed picture has a play button that starts its level (the home screen then comes back to this
// tab, on the obtained view), a played one opens large in the form's viewer. The lists end above the
// tab bar. Main thread only.
#pragma once

#include <array>
#include <memory>

#include "engine/scene/game_object.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/images/vyq_image_records.h"
#include "ui/lists/vyq_scroll_list.h"

enum class VYQPhotoEnum : int { None = 0, Passed = 1, Obtained = 2, Liked = 3 };

class VYQPhotoForm;

/// One picture of the album.
class VYQPhotoItem : public UICell {
  ENG_COMPONENT(VYQPhotoItem)
 public:
  void SetData(std::shared_ptr<VYQImageData> record, VYQPhotoEnum tag, VYQPhotoForm* owner);
  void Refresh();
  /// Starts the picture's level (shown only for an unplayed, unlocked picture).
  void OnPlayClick();
  /// Opens the picture large, or the VIP level form for a locked one.
  void OnClick();

  bool Locked() const;
  bool Unplayed() const;
  const std::shared_ptr<VYQImageData>& Record() const { return mRecord; }

  template <class B>
  static void Reflect(B& b) {
    UICell::Reflect(b);
  }

 private:
  void Bind();
  std::shared_ptr<VYQImageData> mRecord;
  VYQPhotoEnum mTag = VYQPhotoEnum::None;
  VYQPhotoForm* mOwner = nullptr;
  bool mBound = false;
  eng::Ref<eng::GameObject> mPicture, mPlay, mBlack, mVip, mVipLock, mVideo;
};

class VYQPhotoForm : public UGuiForm {
  ENG_COMPONENT(VYQPhotoForm)
 public:
  static constexpr int FormId = 11008;
  static constexpr int kVipLevelFormId = 11037;

  /// Makes the form and its cells known to prefabs (idempotent).
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;

  void SelectTag(VYQPhotoEnum tag);
  VYQPhotoEnum CurTag() const { return mCurTag; }
  /// The view's records.
  static const std::vector<std::shared_ptr<VYQImageData>>& ListOf(VYQPhotoEnum tag);
  VYQScrollList* List(VYQPhotoEnum tag) const;

  /// Shows a picture large over the album; ShowLarge(nullptr) hides it.
  void ShowLarge(const std::shared_ptr<VYQImageData>& record);
  bool ShowsLarge() const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void FillCell(VYQPhotoEnum tag, int index, UICell* cell);
  VYQPhotoEnum mCurTag = VYQPhotoEnum::Passed;
  std::array<eng::Ref<VYQScrollList>, 2> mLists{};
  std::array<eng::Ref<eng::GameObject>, 2> mTagMarks{};
  eng::Ref<eng::GameObject> mLarge, mLargePicture, mEmpty;
};
