// VYQLevelCareerForm (form 11017): the career map, the first tab of the home tab bar. Every passed
// level (the level service's passed list) five to a row with its picture, number and stars, then
// ten rows of places still to come; row 0 sits at the bottom. A tap on a passed level replays it
// and the home screen comes back to this tab afterwards. The list ends above the tab bar.
// Main thread only.
#pragma once

#include <array>

#include "engine/scene/game_object.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/images/vyq_image_records.h"
#include "ui/lists/vyq_scroll_list.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

/// One place of a row: a passed level, or the number of a level still to come.
class VYQCareerItem : public eng::Component {
  ENG_COMPONENT(VYQCareerItem)
 public:
  static constexpr float kVipScale = 1.26f;

  /// Binds the children once; a missing one is logged and skipped.
  void InitView();
  /// record null: a place still to come (row x 5 + place).
  void SetData(const VYQLevelData* record, int row, int place);
  void Refresh();
  /// Replays the level (nothing without a record).
  void OnClick();

  bool HasRecord() const { return mHasRecord; }
  const VYQLevelData& Record() const { return mRecord; }
  /// The number shown under the place.
  int ShownNumber() const;

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 private:
  VYQLevelData mRecord;
  bool mHasRecord = false;
  int mRow = 0;
  int mPlace = 1;
  bool mBound = false;
  eng::Ref<eng::GameObject> mVipBorder, mLock, mLayout, mPictureParent;
  std::array<eng::Ref<eng::GameObject>, 3> mStars{};
  eng::Ref<eng::Text> mText;
  eng::Ref<eng::GameObject> mPicture;
};

/// One row of the map (a cell of the list).
class VYQLevelCareerItem : public UICell {
  ENG_COMPONENT(VYQLevelCareerItem)
 public:
  void SetRow(int row);
  int Row() const { return mRow; }
  /// Place k (1 to 5), or null.
  VYQCareerItem* Place(int k) const;

  template <class B>
  static void Reflect(B& b) {
    UICell::Reflect(b);
  }

 private:
  void Bind();
  int mRow = 0;
  bool mBound = false;
  std::array<eng::Ref<VYQCareerItem>, 5> mPlaces{};
  eng::Ref<eng::GameObject> mLine;
};

class VYQLevelCareerForm : public UGuiForm {
  ENG_COMPONENT(VYQLevelCareerForm)
 public:
  static constexpr int FormId = 11017;
  static constexpr int kPerRow = 5;
  static constexpr int kLockedRows = 10;

  /// Makes the form and its cells known to prefabs (idempotent).
  static void RegisterTypes();
  /// Rows of the map for a number of passed levels.
  static int RowsFor(int passed) { return (passed + kPerRow - 1) / kPerRow + kLockedRows; }

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  /// Its opaque sheet fills the screen: the home form under it need not be drawn.
  bool coversScreen() const override { return true; }

  int Rows() const { return mRows; }
  VYQScrollList* List() const { return mList.get(); }
  /// Brings the newest row (at the bottom) into view.
  void JumpToCurrent();

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void FillCell(int index, UICell* cell);
  int mRows = kLockedRows;
  eng::Ref<VYQScrollList> mList;
  eng::Ref<eng::GameObject> mButtonCurLevel;
};
