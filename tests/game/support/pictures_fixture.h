// Fixture of the picture and level service tests: the table fixture with the picture, level and
// player services fresh, and a small picture table of their own built in code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/datatable/data_table_component.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "progression/player/vyq_player_service.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {

struct Pictures : gametest::TablesFixture {
  fw::SettingComponent* setting = nullptr;
  void SetUp() override {
    TablesFixture::SetUp();
    setting = VYQGameEntryBase::Setting();
    Reset();
  }
  void TearDown() override {
    Reset();
    TablesFixture::TearDown();
  }
  void Reset() {
    VYQImageService::Instance()->ResetForTests();
    VYQLevelService::Instance()->ResetForTests();
    VYQPlayerService::Instance()->ResetForTests();
  }
  /// Rows "<category>_<n>" with ids from `first`, of picture type `type`.
  void Rows(const std::string& category, int first, int count, int type = 1) {
    fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
    auto* table = tables->GetDataTable<VYQImageInfo>();
    if (!table) table = tables->CreateDataTable<VYQImageInfo>();
    for (int i = 0; i < count; ++i)
      table->AddDataRow(std::make_unique<VYQImageInfo>(
          VYQImageInfo::Make(first + i, category + "_" + std::to_string(i + 1), category, 0, type)));
  }
  void StandardRows() {
    Rows("LVGP", 1, 6);
    Rows("LVGPAD", 101, 5);
    Rows("LVSIN", 201, 3);
    Rows("LVSINAD", 301, 2);
    Rows("VIPVIDEO", 501, 1, 8);
  }
  VYQImageService* images() { return VYQImageService::Instance(); }
  VYQLevelService* levels() { return VYQLevelService::Instance(); }
  static std::vector<int> Ids(const VYQLevelList& l) {
    std::vector<int> out;
    for (auto& d : l.List) out.push_back(d.InfoId);
    return out;
  }
  VYQLevelData Record(int infoId, int level) {
    return VYQLevelService::MakeLevelData(FindImageInfo(infoId), level);
  }
};

}  // namespace gametest
