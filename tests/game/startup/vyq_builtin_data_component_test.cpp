// The built-in texts read at launch: a missing or broken text leaves its record empty with a clear
// log line.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "startup/entry/game_entry.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {
namespace {

using LaunchTest = TablesFixture;

TEST_F(LaunchTest, BuiltinTextsThatAreMissingOrBrokenLeaveTheRecordsEmpty) {
  auto* go = eng::GameObject::Create("Builtin");
  auto* builtin = go->AddComponent<VYQBuiltinDataComponent>();
  LogCapture log;
  builtin->m_BuildInfoTextAsset = "Assets/GameMain/VYQResources/Configs/NoSuchFile.json";
  builtin->InitBuildInfo();
  EXPECT_FALSE(builtin->BuildInfo);
  EXPECT_FALSE(builtin->VersionInfo);
  EXPECT_TRUE(log.Contains("Build info can not be found or empty."));

  builtin->m_BuildInfoTextAsset = "Assets/GameMain/VYQResources/Configs/BuildInfo.json";
  builtin->m_VersionInfoTextAsset = "Assets/GameMain/VYQResources/DataTables/Txt/ImageInfo.txt";  // not JSON
  builtin->InitBuildInfo();
  EXPECT_TRUE(builtin->BuildInfo);
  EXPECT_FALSE(builtin->VersionInfo);
  EXPECT_TRUE(log.Contains("Parse build info failure."));
}

}  // namespace
}  // namespace gametest
