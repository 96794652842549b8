/*
 * Fills the row objects of the level and board tables from a DataRowReader, one Read for each row
 * class. The calls in a Read stand in the column order of the table, so adding, dropping or moving
 * one must go together with the same change to the table.
 */
#include "startup/datatable/vyq_level_tables.h"

namespace VYQLogic {

void VYQMapLevelInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  m_EntityId = r.Int("EntityId");
  m_ResourceGroup = r.String("ResourceGroup");
  m_Difficulty = r.Int("Difficulty");
  m_LevelTime = r.Int("LevelTime");
  m_NewElementType = r.Int("NewElementType");
  m_Unused[0] = r.Int("Column7");
  m_Unused[1] = r.Int("Column8");
  m_Unused[2] = r.Int("Column9");
}

void VYQGameLevelInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_MapId = r.Int("MapId");
  m_BlockCount = r.Int("BlockCount");
  m_Colors = r.IntList("Colors");
  m_Rules = r.StringList("Rules");
  m_DoorCount = r.Int("DoorCount");
  m_Pieces = r.StringList("Pieces");
  m_Width = r.Int("Width");
  m_Height = r.Int("Height");
  m_Exits = r.Int("Exits");
}

void VYQGameElementInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  m_ElementType = r.Int("ElementType");
  // Column3 lies between ElementType and Icon, so it is read to keep the column order although no
  // accessor returns it.
  m_Unused3 = r.Int("Column3");
  m_Icon = r.String("Icon");
  m_TitleKey = r.String("TitleKey");
  m_DescKey = r.String("DescKey");
}

void VYQEntityInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_AssetName = r.String("AssetName");
}

void VYQSceneInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_AssetName = r.String("AssetName");
  m_Unused4 = r.Int("Column4");
}

void VYQGuideInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_GuideGroup = r.Int("GuideGroup");
  m_Unused4 = r.Int("Column4");
  m_TextKey = r.String("TextKey");
  m_Level = r.Int("Level");
  m_FormId = r.Int("FormId");
  m_TargetPath = r.String("TargetPath");
  m_TextY = r.Int("TextY");
  m_FingerSide = r.Int("FingerSide");
}

void VYQCommonInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  m_Type = r.String("Type");
  m_Key = r.String("Key");
  // The value stays text whatever Type says: an "int" row with 30 holds the string "30", and
  // converting it is left to the user of the row.
  m_Value = r.String("Value");
}

}  // namespace VYQLogic
