// Rows of the level and board tables: maps, element introductions, entity and scene assets, guide
// steps and the typed "Common" settings. Rows are read-only once parsed and shared by every reader.
//
// Column order is the file order of both forms. Cell 2 of a text row is a remark except in
// MapLevelInfo, GameElementInfo and CommonInfo, where it is the first data column.
#pragma once

#include <string>
#include <vector>

#include "core/config/vyq_common_service.h"
#include "startup/datatable/data_row.h"

namespace VYQLogic {

/// One playable map (table "MapLevelInfo"); rows stand in ascending id order.
class VYQMapLevelInfo : public DataRow<VYQMapLevelInfo> {
  SV_MODEL(VYQMapLevelInfo)
 public:
  /// Id of the EntityInfo row whose asset is the board layout of this map.
  int EntityId() const { return m_EntityId; }
  /// Resource group that holds the layout (handed to the group download when the layout is missing).
  const std::string& ResourceGroup() const { return m_ResourceGroup; }
  /// Below 2 normal, 2 medium, 3 hard.
  int Difficulty() const { return m_Difficulty; }
  /// Seconds allowed for the level.
  int LevelTime() const { return m_LevelTime; }
  /// Element type introduced before this map (a GameElementInfo ElementType); 0 none.
  int NewElementType() const { return m_NewElementType; }
  /// Columns 7 to 9: parsed, not read by the game.
  const int* Unused() const { return m_Unused; }

  void Read(DataRowReader& r);

 private:
  int m_EntityId = 0;
  std::string m_ResourceGroup;
  int m_Difficulty = 0;
  int m_LevelTime = 0;
  int m_NewElementType = 0;
  int m_Unused[3] = {};
};

/// What a map holds and teaches (table "GameLevelInfo"), one row per map; the game reads none of
/// it while playing, the tests keep it in step with the layouts.
class VYQGameLevelInfo : public DataRow<VYQGameLevelInfo> {
  SV_MODEL(VYQGameLevelInfo)
 public:
  /// The MapLevelInfo id described.
  int MapId() const { return m_MapId; }
  int BlockCount() const { return m_BlockCount; }
  /// Block colours (BlockColor values, lower layers included) in order of appearance.
  const std::vector<int32_t>& Colors() const { return m_Colors; }
  /// The rules the map shows ("PlainExit", "StarColor", "DoorLock", ...).
  const std::vector<std::string>& Rules() const { return m_Rules; }
  int DoorCount() const { return m_DoorCount; }
  /// Kinds of pieces on the board ("Block", "Door", "Gate", "Wall").
  const std::vector<std::string>& Pieces() const { return m_Pieces; }
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  /// Blocks that must leave to win (lower layers included, dark blocks not).
  int Exits() const { return m_Exits; }

  void Read(DataRowReader& r);

 private:
  int m_MapId = 0, m_BlockCount = 0;
  std::vector<int32_t> m_Colors;
  std::vector<std::string> m_Rules;
  int m_DoorCount = 0;
  std::vector<std::string> m_Pieces;
  int m_Width = 0, m_Height = 0, m_Exits = 0;
};

/// A board element that can be introduced to the player (table "GameElementInfo").
class VYQGameElementInfo : public DataRow<VYQGameElementInfo> {
  SV_MODEL(VYQGameElementInfo)
 public:
  /// Looked up by this value; unique in the table.
  int ElementType() const { return m_ElementType; }
  /// Sprite name inside "Game_PropTip".
  const std::string& Icon() const { return m_Icon; }
  const std::string& TitleKey() const { return m_TitleKey; }
  const std::string& DescKey() const { return m_DescKey; }

  void Read(DataRowReader& r);

 private:
  int m_ElementType = 0;
  int m_Unused3 = 0;
  std::string m_Icon, m_TitleKey, m_DescKey;
};

/// One entity template (table "EntityInfo"); the id is the entity type id and a map's EntityId.
class VYQEntityInfo : public DataRow<VYQEntityInfo> {
  SV_MODEL(VYQEntityInfo)
 public:
  /// Template path under the resources folder, without extension
  /// (VYQAssetUtility::GetEntityAsset(AssetName(), true)).
  const std::string& AssetName() const { return m_AssetName; }

  void Read(DataRowReader& r);

 private:
  std::string m_AssetName;
};

/// One scene (table "SceneInfo"); the id is the procedure data "NextSceneId".
class VYQSceneInfo : public DataRow<VYQSceneInfo> {
  SV_MODEL(VYQSceneInfo)
 public:
  const std::string& AssetName() const { return m_AssetName; }

  void Read(DataRowReader& r);

 private:
  std::string m_AssetName;
  int m_Unused4 = 0;
};

/// One step of the tutorial guide (table "GuideInfo").
class VYQGuideInfo : public DataRow<VYQGuideInfo> {
  SV_MODEL(VYQGuideInfo)
 public:
  int GuideGroup() const { return m_GuideGroup; }
  /// Localization key of the hint; empty hides the text box.
  const std::string& TextKey() const { return m_TextKey; }
  /// Lowest current level at which the step may start.
  int Level() const { return m_Level; }
  /// Form (UIFormInfo id) in which the target lies.
  int FormId() const { return m_FormId; }
  /// Path of the target inside the form; empty: no target.
  const std::string& TargetPath() const { return m_TargetPath; }
  int TextY() const { return m_TextY; }
  /// 0 no finger, 1 above, 2 below, 3 left, 4 right of the target.
  int FingerSide() const { return m_FingerSide; }

  void Read(DataRowReader& r);

 private:
  int m_GuideGroup = 0, m_Unused4 = 0;
  std::string m_TextKey;
  int m_Level = 0, m_FormId = 0;
  std::string m_TargetPath;
  int m_TextY = 0, m_FingerSide = 0;
};

/// One typed setting of the "Common" table: "int", "float", "double" or "string".
class VYQCommonInfo : public DataRow<VYQCommonInfo>, public CommonInfoRow {
  SV_MODEL(VYQCommonInfo)
 public:
  const std::string& Type() const { return m_Type; }
  const std::string& TypeName() const override { return m_Type; }
  const std::string& Key() const override { return m_Key; }
  const std::string& Value() const override { return m_Value; }

  void Read(DataRowReader& r);

 private:
  std::string m_Type, m_Key, m_Value;
};

}  // namespace VYQLogic
