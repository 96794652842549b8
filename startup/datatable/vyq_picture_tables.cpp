/*
 * Parses the picture reward, video, LongCollect and unlock rows, and adds the splitting of an icon
 * path and the test whether a feature is open. IsOpen finds its row through DataTables, so its
 * answer depends on the unlock table being loaded.
 */
#include "startup/datatable/vyq_picture_tables.h"

#include "startup/datatable/vyq_data_tables.h"

namespace VYQLogic {

void VYQImageRewardInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_ImageIds = r.IntList("ImageIds");
  m_Icon = r.String("Icon");
}

std::string VYQImageRewardInfo::IconAtlas() const {
  // "UI/Shop/star" is cut at the last slash into atlas "UI/Shop" and sprite "star"; a plain "star"
  // has no atlas.
  size_t cut = m_Icon.rfind('/');
  return cut == std::string::npos ? std::string() : m_Icon.substr(0, cut);
}

std::string VYQImageRewardInfo::IconSprite() const {
  size_t cut = m_Icon.rfind('/');
  return cut == std::string::npos ? m_Icon : m_Icon.substr(cut + 1);
}

void VYQVideoInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_ImageIds = r.IntList("ImageIds");
  m_Unused4 = r.IntList("Column4");
  m_IsPay = r.Int("IsPay");
  m_UnlockDays = r.Int("UnlockDays");
  m_ShopId = r.Int("ShopId");
}

void VYQLongCollect::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  m_Column2 = r.StringList("Column2");
  m_Column3 = r.String("Column3");
  m_Column4 = r.Int("Column4");
  m_Column5 = r.Int("Column5");
  m_Column6 = r.Int("Column6");
  m_Column7 = r.IntList("Column7");
  m_Column8 = r.IntList("Column8");
  m_Column9 = r.String("Column9");
}

void VYQUnlockInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_Level = r.Int("Level");
}

bool VYQUnlockInfo::IsOpen(int feature, int curLevel) {
  if (curLevel < 1) return false;
  const VYQUnlockInfo* row = DataTables::Row<VYQUnlockInfo>(feature);
  // With Level 5, curLevel 4 is still closed and 5 is open.
  return row && curLevel >= row->Level();
}

}  // namespace VYQLogic
