// Rows of the picture, video, ladder and unlock tables. The picture row itself (VYQImageInfo) lives
// with the picture records in ui/images, where the image widgets read it; these are the rest.
//
// Column order is the file order of both forms. Cell 2 of a text row is a remark except in
// LongCollect, where it is the first data column.
#pragma once

#include <string>
#include <vector>

#include "startup/datatable/data_row.h"
#include "ui/images/vyq_image_records.h"

namespace VYQLogic {

/// Source types of the picture table (VYQImageInfo::SourceType) that the game tells apart; 4 and 6
/// only need to parse.
enum class VYQImageSourceType {
  Level = 1,      // ordinary level pictures (stars are given for these and for VipVideo)
  Pack = 2,       // surprise-pack pictures
  Reward = 3,     // granted through ImageRewardInfo
  Step = 5,       // picture-ladder pictures
  StepVideo = 7,  // video-ladder pictures
  VipVideo = 8,
};

/// The category codes of VYQImageInfo::RootType (a pack picture carries its pack's RootName instead).
namespace VYQImageRootType {
inline constexpr const char* LVGP = "LVGP";
inline constexpr const char* LVGPAD = "LVGPAD";
inline constexpr const char* LVSIN = "LVSIN";
inline constexpr const char* LVSINAD = "LVSINAD";
inline constexpr const char* DRAW = "DRAW";
inline constexpr const char* DRAWSIN = "DRAWSIN";
inline constexpr const char* STEP = "STEP";
inline constexpr const char* VIDEO = "VIDEO";
inline constexpr const char* RWDVIDEO = "RWDVIDEO";
inline constexpr const char* STEPVIDEO = "STEPVIDEO";
inline constexpr const char* VIPVIDEO = "VIPVIDEO";
}  // namespace VYQImageRootType

/// A picture reward (table "ImageRewardInfo"): reward item ids of 10000 and above name a row.
class VYQImageRewardInfo : public DataRow<VYQImageRewardInfo> {
  SV_MODEL(VYQImageRewardInfo)
 public:
  /// Ordered pool of picture ids; a reward of n pictures grants the first n not owned yet.
  const std::vector<int32_t>& ImageIds() const { return m_ImageIds; }
  /// Atlas path and sprite name joined by "/".
  const std::string& Icon() const { return m_Icon; }
  /// The icon's atlas: everything before the last "/" (empty when there is none).
  std::string IconAtlas() const;
  /// The icon's sprite: everything after the last "/" (the whole text when there is none).
  std::string IconSprite() const;

  void Read(DataRowReader& r);

 private:
  std::vector<int32_t> m_ImageIds;
  std::string m_Icon;
};

/// A video of the video album, made of four pictures (table "VideoInfo").
class VYQVideoInfo : public DataRow<VYQVideoInfo> {
  SV_MODEL(VYQVideoInfo)
 public:
  /// The picture ids of the video's parts, in play order.
  const std::vector<int32_t>& ImageIds() const { return m_ImageIds; }
  /// 1: unlocked only by buying ShopId (offered once UnlockDays is reached); 0: unlocks by days.
  int IsPay() const { return m_IsPay; }
  /// Calendar days of play the video waits for.
  int UnlockDays() const { return m_UnlockDays; }
  int ShopId() const { return m_ShopId; }

  /// Whether the video opens by itself after `daysPlayed` days (a paid video never does).
  bool UnlocksByDays(int daysPlayed) const { return m_IsPay == 0 && daysPlayed >= m_UnlockDays; }
  /// Whether a paid video's buy button is shown after `daysPlayed` days.
  bool OffersPurchase(int daysPlayed) const { return m_IsPay == 1 && daysPlayed >= m_UnlockDays; }

  void Read(DataRowReader& r);

 private:
  std::vector<int32_t> m_ImageIds, m_Unused4;
  int m_IsPay = 0, m_UnlockDays = 0, m_ShopId = 0;
};

/// Columns shared by both ladders: the row rules the steps from its `Id` up to the next row's
/// `Id` minus one (the last row every step above); steps that share a row form one group.
template <class D>
class StepRow : public DataRow<D> {
 public:
  /// A row built in code (tests).
  static D Make(int id, int shopId, int stepType) {
    D d;
    d.m_Id = id;
    d.m_ShopId = shopId;
    d.m_StepType = stepType;
    return d;
  }
  int ShopId() const { return m_ShopId; }
  /// 1 free, 2 opened by an advert, 3 bought with ShopId (the whole group at once).
  int StepType() const { return m_StepType; }

  void Read(DataRowReader& r) {
    this->m_Id = r.Int("Id");
    r.Remark();
    m_ShopId = r.Int("ShopId");
    m_StepType = r.Int("StepType");
  }

 private:
  int m_ShopId = 0, m_StepType = 0;
};

/// A step of the picture ladder (table "StepInfo").
class VYQStepInfo : public StepRow<VYQStepInfo> {
  SV_MODEL(VYQStepInfo)
};

/// A step of the video ladder (table "StepVideoInfo").
class VYQStepVideoInfo : public StepRow<VYQStepVideoInfo> {
  SV_MODEL(VYQStepVideoInfo)
};

/// The ladder row of a step: the last row whose Id is not above the step; a step below the first
/// row takes the table's last row. Rows stand in ascending Id. Null when the ladder is empty.
template <class Rows>
auto StepRowFor(const Rows& rows, int step) -> decltype(&*rows.begin()) {
  decltype(&*rows.begin()) found = nullptr, last = nullptr;
  for (const auto& row : rows) {
    last = &row;
    if (row.Id() <= step) found = &row;
  }
  return found ? found : last;
}

/// Loaded with the others; nothing in the game reads it (table "LongCollect"; cell 2 is data).
class VYQLongCollect : public DataRow<VYQLongCollect> {
  SV_MODEL(VYQLongCollect)
 public:
  const std::vector<std::string>& Column2() const { return m_Column2; }

  void Read(DataRowReader& r);

 private:
  std::vector<std::string> m_Column2;
  std::string m_Column3;
  int m_Column4 = 0, m_Column5 = 0, m_Column6 = 0;
  std::vector<int32_t> m_Column7, m_Column8;
  std::string m_Column9;
};

/// The level at which a feature opens (table "UnlockInfo"); the id is the feature number 1 to 19
/// (16, 17 and 18 are the in-level props freeze, hammer and colour cleaner).
class VYQUnlockInfo : public DataRow<VYQUnlockInfo> {
  SV_MODEL(VYQUnlockInfo)
 public:
  int Level() const { return m_Level; }

  void Read(DataRowReader& r);

  /// Whether a feature is open at `curLevel`: closed without its row, or before the level
  /// progress exists (curLevel below 1).
  static bool IsOpen(int feature, int curLevel);

 private:
  int m_Level = 0;
};

}  // namespace VYQLogic
