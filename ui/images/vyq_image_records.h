// The picture-table row and the picture and level records as the UI widgets read them.
//
// The rows come from the "ImageInfo" data table; the records belong to the picture and level
// services of the home subsystem, which save them as JSON with exactly these field names in this
// order. They live here, below the game subsystems, because the image node, the ad and like buttons
// and the level camera take them as arguments; the services own their lists and their saving.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/datatable/data_table.h"

/// One picture of the catalogue (a row of the "ImageInfo" table).
class VYQImageInfo : public fw::DataRowBase {
 public:
  int Id() const override { return m_Id; }
  /// Columns: 1 Id, 2 remark, 3 ImageName, 4 SourceType, 5 RootType, 6 Level, 7 IsLocal (cell 0 is
  /// not read; the binary form has the same fields without cell 0 and the remark). A cell that does
  /// not convert throws, naming the column.
  bool ParseDataRow(std::string_view rowText, const fw::UserData& userData) override;
  bool ParseDataRow(std::span<const uint8_t> rowBytes, const fw::UserData& userData) override;

  int m_Id = 0;
  std::string ImageName;
  /// Picture type 1..8.
  int Type = 0;
  /// Catalogue category ("LVGP", ...): the folder of the picture's files.
  std::string Category;
  /// Level number played with the picture.
  int Level = 0;
  /// 1 when the picture ships with the game as a texture asset.
  int IsLocal = 0;

  /// The table's own names for Type and Category.
  int SourceType() const { return Type; }
  const std::string& RootType() const { return Category; }

  /// A row made in code (tests, tables built without a file).
  static VYQImageInfo Make(int id, std::string name, std::string category, int isLocal, int type = 1);

  /// The columns in file order, for any reader with Int/String/Remark (both forms read this list).
  template <class R>
  void Read(R& r) {
    m_Id = r.Int("Id");
    r.Remark();
    ImageName = r.String("ImageName");
    Type = r.Int("SourceType");
    Category = r.String("RootType");
    Level = r.Int("Level");
    IsLocal = r.Int("IsLocal");
  }
};

/// The row of `id` in the loaded "ImageInfo" table; null when the table or the row is missing.
const VYQImageInfo* FindImageInfo(int id);

/// A picture the player has (or has passed), as the picture service saves it.
class VYQImageData {
 public:
  /// "{InfoId}_{ImageName}".
  std::string Id;
  int Type = 0;
  /// Row id in the picture table; 0 or less for none.
  int InfoId = 0;
  std::string ImageName;
  int64_t GetTime = 0;
  int64_t PassTime = 0;
  /// Unix milliseconds of the like; 0 when not liked.
  int64_t LikedTime = 0;
  /// 1 once the picture is unlocked for saving to the phone.
  int IsDown = 0;
  /// Rewarded ads watched for the picture.
  int AdNum = 0;

  /// The picture-table row of InfoId, or null.
  const VYQImageInfo* GetImageInfo() const { return FindImageInfo(InfoId); }
};
void to_json(nlohmann::ordered_json& j, const VYQImageData& d);
void from_json(const nlohmann::ordered_json& j, VYQImageData& d);
void to_json(nlohmann::json& j, const VYQImageData& d);
void from_json(const nlohmann::json& j, VYQImageData& d);

/// One level as the home and level services hold it.
class VYQLevelData {
 public:
  /// Highest level number a saved record may hold: far beyond any player, and it keeps the
  /// next level's number clear of overflow.
  static constexpr int kMaxLevel = 1000000;
  static constexpr int kMaxStars = 3;

  int Level = 0;
  /// Row id of the level's picture.
  int InfoId = 0;
  std::string ImageName;
  int StarNum = 0;
  int IsPass = 0;

  const VYQImageInfo* GetImageInfo() const { return FindImageInfo(InfoId); }
};
void to_json(nlohmann::ordered_json& j, const VYQLevelData& d);
void from_json(const nlohmann::ordered_json& j, VYQLevelData& d);
void to_json(nlohmann::json& j, const VYQLevelData& d);
void from_json(const nlohmann::json& j, VYQLevelData& d);
