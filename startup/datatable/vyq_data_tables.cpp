/*
 * Ties table names to the row classes that parse them, by registering each class under
 * "VYQLogic.VYQ" plus the table name. The classes registered here and by the three helper
 * functions together cover the names in VYQDataTableNameList. Registration has to come before a
 * lookup by name can find a class.
 */
#include "startup/datatable/vyq_data_tables.h"

#include <string>

#include "core/data/vyq_data_table_extension.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_form_sound_tables.h"
#include "startup/datatable/vyq_ladder_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "startup/datatable/vyq_picture_tables.h"

namespace VYQLogic {
namespace DataTables {

namespace {
template <class T>
void Register(std::string_view table) {
  VYQLogic::DataTableExtension::RegisterRowClass<T>("VYQLogic.VYQ" + std::string(table));
}
}  // namespace

void RegisterRowClasses() {
  Register<VYQCommonInfo>("CommonInfo");
  Register<VYQEntityInfo>("EntityInfo");
  Register<VYQGameElementInfo>("GameElementInfo");
  Register<VYQGameLevelInfo>("GameLevelInfo");
  Register<VYQGuideInfo>("GuideInfo");
  Register<VYQMapLevelInfo>("MapLevelInfo");
  Register<VYQSceneInfo>("SceneInfo");
  // The leading :: picks the class declared at global scope, though its registered name carries
  // the same prefix as the others.
  Register<::VYQImageInfo>("ImageInfo");
  Register<VYQImageRewardInfo>("ImageRewardInfo");
  Register<VYQLongCollect>("LongCollect");
  Register<VYQStepInfo>("StepInfo");
  Register<VYQStepVideoInfo>("StepVideoInfo");
  Register<VYQUnlockInfo>("UnlockInfo");
  Register<VYQVideoInfo>("VideoInfo");
  RegisterFormAndSoundRows();
  RegisterEconomyRows();
  RegisterLadderRows();
}

bool HasRowClass(std::string_view tableName) {
  // Builds the same key as Register: "ShopInfo" is looked up as "VYQLogic.VYQShopInfo".
  return fw::DataRowRegistry::Has("VYQLogic.VYQ" + std::string(tableName));
}

}  // namespace DataTables
}  // namespace VYQLogic
