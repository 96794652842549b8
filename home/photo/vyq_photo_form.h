// VYQPhotoForm (form 11008): the photo album, the fifth tab of the home tab bar. Three views as
// tags, each with its own recycling list: the level pictures the player passed, the other pictures
// obtained, and the liked ones. A cell shows the picture small (loaded as it scrolls into view and
// let go as it leaves); an unplayed picture has a play button that starts its level (the home
// screen then comes back to this tab, on the obtained view), a locked one opens the VIP level
// form, any other opens the picture page 11009. The lists end above the tab bar. Main thread only.
#pragma once

#include <array>
#include <memory>

#include "engine/scene/game_object.h"
#include "framework/event/game_event_args.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/images/vyq_image_records.h"
#include "ui/lists/vyq_scroll_list.h"

enum class VYQPhotoEnum : int { None = 0, Passed = 1, Obtained = 2, Liked = 3 };

class VYQPhotoForm;

/// One picture of the album.
class VYQPhotoItem : public UICell {
  ENG_COMPONENT(VYQPhotoItem)
 public:
  void SetData(std::shared_ptr<VYQImageData> record, VYQPhotoEnum tag);
  void Refresh();
  /// Starts the picture's level (shown only for an unplayed, unlocked picture).
  void OnPlayClick();
  /// Opens the picture page, or the VIP level form for a locked one.
  void OnClick();

  bool Locked() const;
  bool Unplayed() const;
  const std::shared_ptr<VYQImageData>& Record() const { return mRecord; }
  VYQPhotoEnum Tag() const { return mTag; }

  template <class B>
  static void Reflect(B& b) {
    UICell::Reflect(b);
  }

 private:
  void Bind();
  std::shared_ptr<VYQImageData> mRecord;
  VYQPhotoEnum mTag = VYQPhotoEnum::None;
  bool mBound = false;
  eng::Ref<eng::GameObject> mPicture, mPlay, mBlack, mVip, mVipLock, mVideo, mLike;
};

class VYQPhotoForm : public UGuiForm {
  ENG_COMPONENT(VYQPhotoForm)
 public:
  static constexpr int FormId = 11008;
  static constexpr int kVipLevelFormId = 11037;
  static constexpr int kTagCount = 3;

  /// Makes the album, its cells and the picture page known to prefabs (idempotent).
  static void RegisterTypes();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  /// Its opaque sheet fills the screen: the home form under it need not be drawn.
  bool coversScreen() const override { return true; }

  void SelectTag(VYQPhotoEnum tag);
  VYQPhotoEnum CurTag() const { return mCurTag; }
  /// The view's records (none for None).
  static const std::vector<std::shared_ptr<VYQImageData>>& ListOf(VYQPhotoEnum tag);
  VYQScrollList* List(VYQPhotoEnum tag) const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void RefreshTags();
  void FillCell(VYQPhotoEnum tag, int index, UICell* cell);
  void OnLikeChanged(const void* sender, const fw::GameEventArgs& e);
  VYQPhotoEnum mCurTag = VYQPhotoEnum::Passed;
  bool mSubscribed = false;
  std::array<eng::Ref<VYQScrollList>, kTagCount> mLists{};
  std::array<eng::Ref<eng::GameObject>, kTagCount> mTagMarks{};
  eng::Ref<eng::GameObject> mNoLike, mEmpty;
};
