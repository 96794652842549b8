// The platform component's leaderboard and saved-game requests: custom calls to the native side's
// game services, answered through DoCustomCallBack or the snapshot entry points.
#include "core/config/vyq_constant.h"
#include "core/log/vyq_debug.h"
#include "engine/device/device.h"
#include "platform/games/vyq_gp_save_game_service.h"
#include "platform/vyq_platform_component.h"
#include "platform/vyq_platform_interface.h"

namespace {
const char* BoolText(bool v) { return v ? "True" : "False"; }
}  // namespace

void VYQPlatformComponent::SubmitScore(int type, int64_t score, const std::string& /*leaderboardId*/) {
  ParamMap p = ParamDic();
  p["type_int"] = std::to_string(type);
  p["score_long"] = std::to_string(score);
  CustomMethod(VYQConstant::ActionName::SubmitScore, std::move(p));
}

void VYQPlatformComponent::LeaderboardsData(int type) {
  ParamMap p = ParamDic();
  p["type_int"] = std::to_string(type);
  CustomMethod(VYQConstant::ActionName::VYQLeaderboardScores, std::move(p));
}

void VYQPlatformComponent::LocalUserAuthenticate(std::function<void()> callBack) {
  if (eng::Device::platform() != "IOS") return;
  // No game centre is reachable from this engine: the sign-in answers as failed, as the phone's
  // does without an account, and the continuation runs after the answer as it does there.
  VYQDebug::LogD("game center Authentication failed");
  if (callBack) callBack();
}

void VYQPlatformComponent::GetMyScore(const std::string&, std::function<void(int64_t)>) {}

void VYQPlatformComponent::LoadTopScores(int type, const std::string& timeSpan, const std::string& collection,
                                         int maxResults, bool forceReload, TextCallBack callBack) {
  ParamMap p = ParamDic();
  p["type_int"] = std::to_string(type);
  p["timeSpan"] = timeSpan;
  p["collection"] = collection;
  p["maxResults_int"] = std::to_string(maxResults);
  p["forceReload_boolean"] = BoolText(forceReload);
  CustomMethodWithAnswer(VYQConstant::ActionName::LoadTopScores, std::move(p), std::move(callBack));
}

void VYQPlatformComponent::SubmitScoreByCallBack(int type, int64_t score, TextCallBack callBack) {
  ParamMap p = ParamDic();
  p["type_int"] = std::to_string(type);
  p["score_long"] = std::to_string(score);
  CustomMethodWithAnswer(VYQConstant::ActionName::SubmitScore, std::move(p), std::move(callBack));
}

void VYQPlatformComponent::LoadCurrentPlayerScore(int type, const std::string& timeSpan, const std::string& collection,
                                                  TextCallBack callBack) {
  ParamMap p = ParamDic();
  p["type_int"] = std::to_string(type);
  p["timeSpan"] = timeSpan;
  p["collection"] = collection;
  CustomMethodWithAnswer(VYQConstant::ActionName::LoadCurrentPlayerScore, std::move(p), std::move(callBack));
}

void VYQPlatformComponent::LoadPlayerCenteredScores(int type, const std::string& timeSpan,
                                                    const std::string& collection, int maxResults, bool forceReload,
                                                    TextCallBack callBack) {
  ParamMap p = ParamDic();
  p["type_int"] = std::to_string(type);
  p["timeSpan"] = timeSpan;
  p["collection"] = collection;
  p["maxResults_int"] = std::to_string(maxResults);
  p["forceReload_boolean"] = BoolText(forceReload);
  CustomMethodWithAnswer(VYQConstant::ActionName::LoadPlayerCenteredScores, std::move(p), std::move(callBack));
}

void VYQPlatformComponent::GetLeaderboardPlayIcon(const std::string& playerId, TextCallBack callBack) {
  ParamMap p = ParamDic();
  p["playerId"] = playerId;
  CustomMethodWithAnswer(VYQConstant::ActionName::GetLeaderboardPlayIcon, std::move(p), std::move(callBack));
}

void VYQPlatformComponent::WriteSnapshot(const std::string& saveData, TextCallBack callBack) {
  ParamMap p = ParamDic();
  p["saveData"] = saveData;
  CustomMethodWithAnswer(VYQConstant::ActionName::WriteSnapshot, std::move(p), std::move(callBack));
}

void VYQPlatformComponent::ResolvedSnapshot(bool isSaveConflict, TextCallBack callBack) {
  ParamMap p = ParamDic();
  p["isSaveConflict_boolean"] = BoolText(isSaveConflict);
  // The answer waits under a name of the write action; the request goes out as the resolve.
  const std::string name = MakeCallBackName(VYQConstant::ActionName::WriteSnapshot);
  p["callBackName"] = name;
  CustomMethodByCallBack(VYQConstant::ActionName::ResolvedSnapshot, ParamJson(p), name, std::move(callBack));
  RecycleDic(std::move(p));
}

void VYQPlatformComponent::LoadSnapshot(const std::string& saveName) {
  ParamMap p = ParamDic();
  p["saveName"] = saveName;
  CustomMethod(VYQConstant::ActionName::LoadSnapshot, std::move(p));
}

void VYQPlatformComponent::LoadSnapshotByPlayerId() { LoadSnapshot(""); }

void VYQPlatformComponent::ShowSavedGamesUI() {
  // No parameter: straight to the implementation, as null text.
  Platform()->CustomMethod(VYQConstant::ActionName::ShowSavedGamesUI, "");
}

void VYQPlatformComponent::OnGetSnapshot(const std::string& text) { VYQGPSaveGameService::Instance()->OnGetSnapshot(text); }

void VYQPlatformComponent::OnGetMultipleSnapshots(const std::string& text) {
  VYQGPSaveGameService::Instance()->OnGetMultipleSnapshots(text);
}
