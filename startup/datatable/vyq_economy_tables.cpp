/*
 * Fills the economy rows from a DataRowReader and registers their classes by name. Each Read
 * serves both the text and the binary form, so its calls must follow the file's column order; the
 * names passed along only label errors. Reward cells take a further step through ParseRewards,
 * which turns their text into a list.
 */
#include "startup/datatable/vyq_economy_tables.h"

#include "core/data/vyq_data_table_extension.h"

namespace VYQLogic {

void VYQPropInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_Icon = r.String("Icon");
  m_Price = r.Int("Price");
  // Read even though no accessor returns it, because skipping it would make AtlasPath take this
  // column's value.
  m_Column5 = r.Int("Column5");
  m_AtlasPath = r.String("AtlasPath");
  m_DescKey = r.String("DescKey");
}

// Works on a copy with the quotes halved, while the error message quotes the cell as it stood in
// the file.
std::vector<VYQPropRewardData> VYQRewardInfo::ParseRewards(const std::string& cell, const char* column) {
  std::string json;
  json.reserve(cell.size());
  for (size_t i = 0; i < cell.size(); ++i) {
    json += cell[i];
    // Steps over the second quote of a pair, so [{""a"":1}] becomes [{"a":1}] and four quotes in a
    // row become two, an empty JSON string.
    if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') ++i;
  }
  // Blank text is not valid JSON and would throw below, so it is answered here with an empty list.
  if (json.find_first_not_of(" \t") == std::string::npos) return {};
  try {
    // The conversion to reward entries is inside the try as well, so valid JSON of the wrong shape
    // also ends as a DataRowException.
    return nlohmann::json::parse(json).get<std::vector<VYQPropRewardData>>();
  } catch (const std::exception& e) {
    throw DataRowException(std::string(column) + ": not a reward list (" + e.what() + "): '" + cell + "'");
  }
}

void VYQRewardInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_Rewards = ParseRewards(r.String("Rewards"), "Rewards");
  m_SinRewards = ParseRewards(r.String("SinRewards"), "SinRewards");
}

void VYQShopInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_LimitNum = r.Int("LimitNum");
  m_LimitType = r.Int("LimitType");
  m_RewardId = r.Int("RewardId");
  m_PayType = r.Int("PayType");
  m_ShopType = r.Int("ShopType");
  m_UnlockLevel = r.Int("UnlockLevel");
  m_Price = r.Float("Price");
  m_ProductId = r.String("ProductId");
  m_Icon = r.String("Icon");
  m_Image = r.String("Image");
}

void VYQAdsInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_PlaceId = r.String("PlaceId");
  m_AdType = r.Int("AdType");
}

void VYQVIPInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_Price = r.Float("Price");
  m_ShopId = r.Int("ShopId");
  m_ProductId = r.String("ProductId");
  m_RuleCount = r.Int("RuleCount");
  m_Days = r.Int("Days");
}

void VYQPackSupriseInfo::Read(DataRowReader& r) {
  m_Id = r.Int("Id");
  r.Remark();
  m_RootName = r.String("RootName");
  m_ShopId = r.Int("ShopId");
  m_Sort = r.Int("Sort");
  m_CoverImageId = r.Int("CoverImageId");
  m_Total = r.Int("Total");
  m_UnlockLevel = r.Int("UnlockLevel");
}

namespace {
template <class T>
void Register(const char* table) {
  DataTableExtension::RegisterRowClass<T>(std::string("VYQLogic.VYQ") + table);
}
}  // namespace

void RegisterEconomyRows() {
  Register<VYQPropInfo>("PropInfo");
  Register<VYQRewardInfo>("RewardInfo");
  Register<VYQShopInfo>("ShopInfo");
  Register<VYQAdsInfo>("AdsInfo");
  Register<VYQVIPInfo>("VIPInfo");
  Register<VYQPackSupriseInfo>("PackSupriseInfo");
}

}  // namespace VYQLogic
