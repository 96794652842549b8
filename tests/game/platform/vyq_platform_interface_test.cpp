// The Android side of our native-call layer: the bridge's method table checked on a recording
// native side (class, method, boxed arguments), the answers it caches, map values as boxed
// objects, crash reports without frames and a native class that is missing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/config/vyq_constant.h"
#include "platform/native/native_bridge.h"
#include "platform/vyq_platform_interface.h"
#include "tests/game/support/bridge_fixture.h"

namespace gametest {
namespace {

// Drives a VYQJniComponent against a recording native side, which notes the class, method and
// boxed arguments of each call and hands back prepared answers. The first test walks a table of
// calls and compares each record with the expected one; the second covers answers, cached values,
// map conversion, a crash report and a missing class. Both share the fixture's recorder, so it is
// cleared before a step whose record is counted or indexed.
TEST_F(Bridge, AndroidMethodTableOnTheRecordingSide) {
  VYQJniComponent jni(kProject, kBase);
  EXPECT_EQ(side->created(), (std::vector<std::string>{kProject, kBase})) << "one instance of each, project first";
  AdParam ad;
  // Filled before the table below is built, because the expected arguments hold ad's serialized
  // text from that moment while the call serializes it again later. Changing ad or pay in between
  // would make the two differ.
  ad.mType = 2;
  ad.mCpPlaceId = "bottom";
  VYQPayParam pay;
  pay.mPayId = 7;
  pay.mPayType = 1;
  struct Case {
    // The lambdas capture jni, ad and pay by reference and run only in the loop below, so those
    // locals must outlive the table.
    std::function<void()> call;
    const char* cls;
    const char* method;
    std::vector<NativeBox> args;
  } cases[] = {
      {[&] { jni.IsDebug(); }, kBase, "IsDebug", {}},
      {[&] { jni.InitSdk(0); }, kProject, "initSdk", {B::Int(0)}},
      {[&] { jni.HideLogo(); }, kProject, "hideLogo", {}},
      {[&] { jni.Vibrate(100); }, kProject, "vibrate", {B::Int(300)}},
      {[&] { jni.IsIphoneX(); }, kBase, "isIphoneX", {}},
      {[&] { jni.GetChannel(); }, kBase, "getChannel", {}},
      {[&] { jni.Login(2); }, kProject, "onLogin", {B::Int(2)}},
      {[&] { jni.IsVisitor(); }, kProject, "isVisitor", {}},
      {[&] { jni.CheckAd(4, "p1"); }, kBase, "checkAd", {B::Int(4), B::String("p1")}},
      {[&] { jni.ShowAd(4, "p1", 3, 5); }, kBase, "showAd", {B::Int(4), B::String("p1"), B::Int(3), B::Int(5)}},
      {[&] { jni.CloseAd(2); }, kBase, "closeAd", {B::Int(2)}},
      {[&] { jni.CheckConfigAd(ad); }, kBase, "CheckConfigAd", {B::String(ad.Serialization())}},
      {[&] { jni.LoadConfigAd(ad); }, kBase, "OnLoadConfigAd", {B::String(ad.Serialization())}},
      {[&] { jni.ShowConfigAd(ad); }, kBase, "ShowConfigAd", {B::String(ad.Serialization())}},
      {[&] { jni.CloseConfigAd(ad); }, kBase, "CloseConfigAd", {B::String(ad.Serialization())}},
      {[&] { jni.ToPay(7, 1); }, kBase, "toPay", {B::Int(7), B::Int(1)}},
      {[&] { jni.ToPay(pay); }, kBase, "toPay", {B::String(pay.Serialization2())}},
      {[&] { jni.ToShare("t", "c", "u"); }, kProject, "toShare", {B::String("t"), B::String("c"), B::String("u")}},
      {[&] { jni.OnEventCount("e", "{}"); }, kBase, "onEventCount", {B::String("e"), B::String("{}")}},
      {[&] { jni.OnTrack("e", "{}"); }, kBase, "onTrack", {B::String("e"), B::String("{}")}},
      {[&] { jni.OnTrackTimer("e", "{}"); }, kBase, "onTrackTimer", {B::String("e"), B::String("{}")}},
      {[&] { jni.OnEventUserProperty("e", "p"); }, kBase, "onEventUserProperty", {B::String("e"), B::String("p")}},
      {[&] { jni.OnUserProperty("e", "p"); }, kBase, "onUserProperty", {B::String("e"), B::String("p")}},
      {[&] { jni.Rate(5); }, kProject, "rate", {B::Int(5)}},
      {[&] { jni.CopyToClipboard("hi"); }, kBase, "customMethod",
       {B::String(VYQConstant::ActionName::CopyTextToClipboard), B::String("hi")}},
      {[&] { jni.DownloadApp("u"); }, kProject, "downloadApp", {B::String("u")}},
      {[&] { jni.OnCheckHotfix(); }, kProject, "OnCheckHotfix", {}},
      {[&] { jni.GetVersionName(); }, kBase, "getVersion", {}},
      {[&] { jni.PackageName(); }, kBase, "packageName", {}},
      {[&] { jni.ExitGame(); }, kBase, "customMethod", {B::String(VYQConstant::ActionName::ExitGame), B::String("")}},
      {[&] { jni.OnLoginOut(); }, kProject, "OnLoginOut", {}},
      {[&] { jni.UniqueIdentifier(); }, kBase, "uniqueIdentifier", {}},
      {[&] { jni.DataTowerId(); }, kBase, "dataTowerId", {}},
      {[&] { jni.CustomMethod("a", "p"); }, kBase, "customMethod", {B::String("a"), B::String("p")}},
      {[&] { jni.CustomProjectMethod("doIt", "p"); }, kProject, "doIt", {B::String("p")}},
      {[&] { jni.CustomMethodByString("a", "p"); }, kBase, "customMethodByString", {B::String("a"), B::String("p")}},
      {[&] { jni.CustomProjectMethodByString("ask", "p"); }, kProject, "ask", {B::String("p")}},
      {[&] { jni.GetAlbumPath(); }, kProject, "getAlbumPath", {}},
      {[&] { jni.CheckSubscribse("s"); }, kProject, "subscribeState", {B::String("s")}},
      {[&] { jni.BuylyCatchException("x"); }, kProject, "buylyCatchException", {B::String("x")}},
      {[&] { jni.ChangeOrientation(1); }, kProject, "ChangeOrientation", {B::Int(1)}},
      {[&] { jni.StatOpenAppTime("k", "wifi"); }, kProject, "StatOpenAppTime", {B::String("k"), B::String("wifi")}},
      {[&] { jni.OnProcessAction("s", "1", "2", "3", 1.5f); }, kBase, "OnProcessAction",
       {B::String("s"), B::String("1"), B::String("2"), B::String("3"), B::Float(1.5f)}},
      {[&] { jni.OnResourceAction(1, "gold", 2.5f, "t", "i"); }, kBase, "OnResourceAction",
       {B::Int(1), B::String("gold"), B::Float(2.5f), B::String("t"), B::String("i")}},
  };
  for (const Case& c : cases) {
    // Clearing first makes calls()[0] the record of this case and not of an earlier one.
    side->Clear();
    c.call();
    // An ASSERT, since the lines below index calls()[0], which would be out of range if nothing
    // was recorded. It also catches a wrapper that calls the native side twice.
    ASSERT_EQ(side->calls().size(), 1u) << c.method;
    EXPECT_EQ(side->calls()[0].className, c.cls) << c.method;
    EXPECT_EQ(side->calls()[0].method, c.method);
    EXPECT_EQ(side->calls()[0].args.size(), c.args.size()) << c.method;
    // Bounded by both sizes because the size check above does not stop the test: with two
    // arguments expected and one recorded, only index 0 is compared.
    for (size_t i = 0; i < c.args.size() && i < side->calls()[0].args.size(); ++i)
      EXPECT_EQ(side->calls()[0].args[i], c.args[i]) << c.method << " argument " << i << ": "
                                                     << side->calls()[0].args[i].ToString();
  }
  // Kept bodies of the simulated platform: no native call.
  side->Clear();
  jni.RestorePurchases();
  jni.OpenPrivateService("x");
  jni.CheckVersion();
  // One check covers all three calls, as the record is not cleared between them.
  EXPECT_TRUE(side->calls().empty());
}

TEST_F(Bridge, AnswersAndCachesOfTheAndroidSide) {
  VYQJniComponent jni(kProject, kBase);
  // Answers are set by method name alone, so the names must match the native spelling in the table
  // above, not the C++ one.
  side->Answer("checkAd", {true});
  side->Answer("getChannel", {std::string("store")});
  EXPECT_TRUE(jni.CheckAd(4, "p"));
  EXPECT_EQ(jni.GetChannel(), "store");
  // The version code is asked again while the answer is 0, then kept.
  side->Clear();
  EXPECT_EQ(jni.GetVersionCode(), 0);
  EXPECT_EQ(jni.GetVersionCode(), 0);
  side->Answer("getVersionCode", {int32_t(42)});
  EXPECT_EQ(jni.GetVersionCode(), 42);
  EXPECT_EQ(jni.GetVersionCode(), 42);
  // Four reads make three native calls: two that get 0, one that gets 42, and a last one served
  // from the kept value. The clear above keeps checkAd and getChannel out of this count.
  EXPECT_EQ(side->calls().size(), 3u);
  side->Answer("uniqueIdentifier", {std::string("dev-1")});
  // The result is dropped on purpose: this read only fills the cache. Its native call is then
  // cleared, so the empty record below speaks for the second read alone.
  jni.UniqueIdentifier();
  side->Clear();
  EXPECT_EQ(jni.UniqueIdentifier(), "dev-1");
  EXPECT_TRUE(side->calls().empty()) << "kept once read";

  // Map values as boxed objects: bool as Integer 1/0, big integers as Long, lists dropped (logged).
  gametest::LogCapture log;
  auto map = VYQJniComponent::ToJavaHashMap(
      nlohmann::json{{"on", true}, {"off", false}, {"n", 5}, {"big", 5000000000LL}, {"f", 0.5}, {"s", "x"}, {"l", {1, 2}}});
  std::map<std::string, NativeBox> got(map.begin(), map.end());
  // Seven keys go in and six come out, because the list "l" is left out while the rest of the map
  // is still converted.
  EXPECT_EQ(got.size(), 6u);
  EXPECT_EQ(got.at("on"), B::Int(1));
  EXPECT_EQ(got.at("off"), B::Int(0));
  // 5000000000 is above 2147483647, the largest 32-bit integer, so an Int box could not hold it.
  EXPECT_EQ(got.at("big"), B::Long(5000000000LL));
  EXPECT_EQ(got.at("f"), B::Double(0.5));
  EXPECT_TRUE(log.Contains("join is not supported"));
  // A default-constructed json is null, not an empty object; it converts to an empty map.
  EXPECT_TRUE(VYQJniComponent::ToJavaHashMap(nlohmann::json()).empty());

  // A crash report whose trace has no frames still reaches the base class's "logException".
  side->Clear();
  jni.RecordCustomException("Boom", "bad", "no frames here");
  ASSERT_EQ(side->calls().size(), 1u);
  EXPECT_EQ(side->calls()[0].className, "com/sorvane/base/BaseBridge");
  EXPECT_EQ(side->calls()[0].method, "logException");
  // std::get throws if the argument was boxed as anything but an exception, which fails the test.
  // The reference points into the recorded call, so its checks must stay ahead of the next Clear.
  const auto& e = std::get<NativeException>(side->calls()[0].args.at(0).value);
  EXPECT_EQ(e.message, "Boom:bad");
  EXPECT_TRUE(e.frames.empty());
  // A missing native class leaves calls on it answering nothing.
  side->missingClasses = {"com.none.X"};
  // Only the project class is missing here; the base class is still given by its usual name. The
  // missing list is set before construction because the constructor is what creates the instances.
  VYQJniComponent broken("com.none.X", kBase);
  side->Clear();
  // InitSdk is used because it goes to the project class, as the method table shows. A call routed
  // to the base class would not exercise the missing one.
  broken.InitSdk(0);
  EXPECT_TRUE(side->calls().empty());
}

}  // namespace
}  // namespace gametest
