// The version records: the build info's two JSON forms, the version info's range checks, the
// version names the check builds and its remote config parsing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/config/vyq_config_component.h"
#include "startup/version/vyq_build_info.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {
namespace {

using LaunchTest = TablesFixture;

TEST_F(LaunchTest, VersionRecordsAndTheVersionCheckHelpers) {
  // Property names and stored field names are two JSON forms of one record.
  auto byProperty = BuildInfo::FromPropertyJson(
      R"({"GameVersion":"1.2.3","InternalGameVersion":7,"ResourceUrl":"http://127.0.0.1:1/"})");
  auto byField =
      BuildInfo::FromFieldJson(R"({"mGameVersion":"1.2.3","mInternalGameVersion":7,"GameVersion":"no"})");
  ASSERT_TRUE(byProperty && byField);
  EXPECT_EQ(byProperty->GameVersion(), "1.2.3");
  EXPECT_EQ(byProperty->InternalGameVersion(), 7);
  EXPECT_EQ(byProperty->ResourceUrl(), "http://127.0.0.1:1/");
  EXPECT_EQ(byField->GameVersion(), "1.2.3");
  EXPECT_EQ(byField->NewVersion(), "") << "a missing member stays empty";
  EXPECT_FALSE(BuildInfo::FromPropertyJson("not json"));
  EXPECT_FALSE(VYQVersionInfo::FromJson("[1,2]"));
  // A number past the int range keeps the default instead of wrapping into a plausible value.
  auto wide = VYQVersionInfo::FromJson(
      R"({"InternalResourceVersion":4294967301,"VersionListLength":-2147483649,"VersionListHashCode":-5})");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->InternalResourceVersion, 0);
  EXPECT_EQ(wide->VersionListLength, 0);
  EXPECT_EQ(wide->VersionListHashCode, -5);
  const auto fields = byField->ToFieldJson();
  EXPECT_EQ(fields.begin().key(), "mGameVersion");
  EXPECT_EQ((--fields.end()).key(), "mResourceUrl");

  struct Names {
    const char* configVersion;
    int resourceVersion;
    const char* configName;
    const char* resourceName;
  };
  for (const Names& n : {Names{"1.0.0", 12, "1_0_0", "1_0_0_12"}, Names{"1.0", 12, "", "_12"}}) {
    VYQCheckVersionBase check;
    config->VersionName = n.configVersion;
    check.m_VYQVersionInfo.InternalResourceVersion = n.resourceVersion;
    EXPECT_EQ(check.GetConfigVersionName(), n.configName) << n.configVersion;
    EXPECT_EQ(check.GetResourceVersionName(), n.resourceName) << n.configVersion;
  }

  const auto list = nlohmann::json::parse(R"([{"gaid":"a","n":1},7,{"gaid":"b"},{"gaid":"a","n":2}])");
  ASSERT_TRUE(VYQCheckVersionBase::ContainsGaid(list, "a"));
  EXPECT_EQ((*VYQCheckVersionBase::ContainsGaid(list, "a"))["n"], 2);
  EXPECT_FALSE(VYQCheckVersionBase::ContainsGaid(list, "c"));
  EXPECT_FALSE(VYQCheckVersionBase::ContainsGaid(nlohmann::json::object(), "a"));

  LogCapture log;
  VYQCheckVersionBase check;
  check.ParseConfig(nlohmann::ordered_json::parse(R"({"flag":true,"count":3,"name":"x","ratio":0.5})"));
  auto& remote = config->RemoteConfigDic();
  ASSERT_NE(remote.Find("flag"), nullptr);
  EXPECT_EQ(remote.Find("flag")->Type(), VYQGroup::DataType::Bool);
  EXPECT_EQ(remote.Find("count")->Type(), VYQGroup::DataType::Int);
  EXPECT_EQ(remote.Find("name")->Type(), VYQGroup::DataType::String);
  EXPECT_EQ(remote.Find("ratio")->Type(), VYQGroup::DataType::String);
  EXPECT_EQ(remote.Find("ratio")->StrValue(), "");
  EXPECT_TRUE(log.Contains("Config key 'ratio' has a non-boolean value and will be ignored."));
  check.ParseConfig(nlohmann::ordered_json::array());
  EXPECT_TRUE(log.Contains("The 'config' value is not an object."));
}

}  // namespace
}  // namespace gametest
