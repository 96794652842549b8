/*
 * Passes analytics calls to the platform's slide component and drops them when there is none.
 * Plain events travel as string maps borrowed from the component and given back after sending.
 * Tracked events travel as VYQAnalyticsData records, which Track and TrackTimer release, so a
 * record must not be used after being handed over. User properties collect in one store per
 * operation until a call asks for an update; the whole store is then sent and emptied. The
 * record-based and map-based property methods keep separate stores, so sending one leaves the
 * other waiting.
 */
#include "platform/analytics/vyq_analytics_base.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "platform/vyq_platform_interface.h"
#include "platform/vyq_slide_component.h"
#include "startup/entry/game_entry.h"

namespace {

// The platform is looked up on each call, so a component that appears later is picked up. A
// platform of another type gives null just as a missing one does, and the static flag keeps the
// message to one line per run.
VYQSlideComponent* Component() {
  auto* component = dynamic_cast<VYQSlideComponent*>(VYQGameEntryBase::Platform());
  static bool s_told = false;
  if (!component && !s_told) {
    s_told = true;
    VYQDebug::Log("VYQAnalyticsBase", "no platform component: analytics calls are dropped");
  }
  return component;
}

nlohmann::ordered_json ToJson(const VYQAnalyticsBase::ParamMap& map) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [k, v] : map) j[k] = v;
  return j;
}

}  // namespace

// Properties still waiting for an update are released here without being sent.
VYQAnalyticsBase::~VYQAnalyticsBase() {
  for (VYQAnalyticsData* d : {userSetData_, userSetOnceData_, userAddData_, dynamicCommonProperties_})
    if (d) d->Release();
}

std::shared_ptr<VYQAnalyticsBase> VYQAnalyticsBase::Create() { return std::make_shared<VYQAnalyticsBase>(); }

// Prefers the game entry's adapter and otherwise uses a static one that lives until the program
// ends. The caller does not own the pointer. Properties collected on the fallback stay there and
// do not move to the entry's adapter once that exists.
VYQAnalyticsBase* VYQAnalyticsBase::Current() {
  if (VYQAnalyticsBase* a = GameEntry::Analytics()) return a;
  static std::shared_ptr<VYQAnalyticsBase> s_own = Create();
  return s_own.get();
}

// Takes over the record and releases it on the way out, whether or not a component received it. A
// null param is allowed: the observer then gets an empty text and no TrackType is written anywhere
// on this side.
void VYQAnalyticsBase::Track(const std::string& eventId, VYQAnalyticsData* param, TrackType trackType) {
  VYQSlideComponent* component = Component();
  if (!param) {
    if (OnTracked) OnTracked(eventId, "");
    if (component) component->Track(eventId, nullptr, trackType);
    return;
  }
  param->EventId = eventId;
  // Set here as well as by the component, so the observer sees the text the native side gets.
  param->ParamData["TrackType"] = int(trackType);
  // The observer runs even when no component exists, so events can be watched without a platform.
  // It must be told before Release, while the record still holds its values.
  if (OnTracked) OnTracked(eventId, param->ToString());
  if (component) component->Track(eventId, &param->ParamData, trackType);
  param->Release();
}

// Follows the same ownership rule as Track. The component's timer call has no argument for the
// track type, so the type reaches it only inside the record, and with a null param it is lost.
void VYQAnalyticsBase::TrackTimer(const std::string& eventId, VYQAnalyticsData* param, TrackType trackType) {
  VYQSlideComponent* component = Component();
  if (!param) {
    if (OnTracked) OnTracked(eventId, "");
    if (component) component->TrackTimer(eventId, nullptr);
    return;
  }
  param->EventId = eventId;
  param->ParamData["TrackType"] = int(trackType);
  if (OnTracked) OnTracked(eventId, param->ToString());
  if (component) component->TrackTimer(eventId, &param->ParamData);
  param->Release();
}

// ---- plain events ----

void VYQAnalyticsBase::SendEvent(int id) { OnEvent(EventIdToName(id), nullptr); }

void VYQAnalyticsBase::SendEvent(const std::string& eventName, ParamMap* param) {
  if (VYQSlideComponent* c = Component()) c->SendEvent(eventName, param, false);
}

void VYQAnalyticsBase::OnEvent(const std::string& eventName, ParamMap* param) {
  if (VYQSlideComponent* c = Component()) c->SendEvent(eventName, param, false);
}

void VYQAnalyticsBase::OnEventUserProperty(const std::string& eventName, const std::string& param) {
  if (VYQSlideComponent* c = Component()) c->Platform()->OnEventUserProperty(eventName, param);
}

void VYQAnalyticsBase::SendEvent(int id, const std::string& key, const std::string& value) {
  SendEvent(EventIdToName(id), key, value);
}

void VYQAnalyticsBase::SendEvent(const std::string& eventName, const std::string& key, const std::string& value) {
  // The raw key pointer is valid only while key lives, which is long enough because PlainEvent
  // copies it into the map before returning.
  PlainEvent(eventName, {{key.c_str(), value}});
}

// Builds the name from the number alone: 7 becomes "Event7".
std::string VYQAnalyticsBase::EventIdToName(int id) { return "Event" + std::to_string(id); }

// Borrows a map, fills it, sends it and gives it back. When two entries share a key, the later one
// wins.
void VYQAnalyticsBase::PlainEvent(const std::string& eventName,
                                  std::initializer_list<std::pair<const char*, std::string>> entries) {
  VYQSlideComponent* c = Component();
  ParamMap map = c ? c->ParamDic() : ParamMap();
  for (const auto& [k, v] : entries) map[k] = v;
  OnEvent(eventName, &map);
  // Must come after OnEvent, which reads the map through a pointer; the move leaves nothing
  // dependable in it.
  if (c) c->RecycleDic(std::move(map));
}

void VYQAnalyticsBase::LevelStart(const std::string& levelName) { PlainEvent("level_start", {{"level_name", levelName}}); }

// The short form reports a success and, with time 0, sends no duration.
void VYQAnalyticsBase::LevelEnd(const std::string& levelName) { LevelEnd(levelName, 0, true); }

// Fills the map by hand because two of its entries are conditional. A failed level has no
// "success_bool" at all rather than a false one, and a time of 0 or less is left out.
void VYQAnalyticsBase::LevelEnd(const std::string& levelName, int64_t time, bool success) {
  VYQSlideComponent* c = Component();
  ParamMap map = c ? c->ParamDic() : ParamMap();
  map["level_name"] = levelName;
  if (success) map["success_bool"] = "True";
  if (time > 0) map["nf_time_long"] = std::to_string(time);
  OnEvent("level_end", &map);
  if (c) c->RecycleDic(std::move(map));
}

void VYQAnalyticsBase::DimensionName(const std::string& evetName, const std::string& name) {
  PlainEvent(evetName, {{"nf_name", name}});
}

void VYQAnalyticsBase::DimensionTime(const std::string& evetName, const std::string& time) {
  PlainEvent(evetName, {{"nf_time", time}});
}

void VYQAnalyticsBase::NewPlayerStep(const std::string& stepName) {
  // The limit is inclusive: a step is still sent while the index equals the maximum. After that,
  // calls neither send nor lengthen the text.
  if (m_NewPlayerStepIndex > m_NewPlayerStepMaX) return;
  // The event carries the whole path so far, not just the new step. With the index starting at 1,
  // steps "a" and "b" send "a" and then "a|b".
  if (m_NewPlayerStepIndex > 1) m_NewPlayerStepStr += "|";
  m_NewPlayerStepStr += stepName;
  ++m_NewPlayerStepIndex;
  PlainEvent("step", {{"step", m_NewPlayerStepStr}});
}

void VYQAnalyticsBase::OnPageStart(const std::string& viewName) { PlainEvent(viewName + "_Start", {{"game_event", "1"}}); }
void VYQAnalyticsBase::OnPageEnd(const std::string& viewName) { PlainEvent(viewName + "_End", {{"game_event", "1"}}); }
void VYQAnalyticsBase::UserFunnel(const std::string& viewName) { PlainEvent(viewName, {{"game_event", "1"}}); }

// Common path of the start, complete and fail calls. It talks to the platform object directly, so
// neither a parameter map nor OnTracked is involved.
void VYQAnalyticsBase::ProcessAction(const char* status, const std::string& p1, const std::string& p2,
                                     const std::string& p3, float score) {
  if (VYQSlideComponent* c = Component()) c->Platform()->OnProcessAction(status, p1, p2, p3, score);
}

void VYQAnalyticsBase::OnProcessStartAction(const std::string& p1, const std::string& p2, const std::string& p3, float score) {
  ProcessAction("start", p1, p2, p3, score);
}
void VYQAnalyticsBase::OnProcessCompleteAction(const std::string& p1, const std::string& p2, const std::string& p3,
                                               float score) {
  ProcessAction("complete", p1, p2, p3, score);
}
void VYQAnalyticsBase::OnProcessFailAction(const std::string& p1, const std::string& p2, const std::string& p3, float score) {
  ProcessAction("fail", p1, p2, p3, score);
}

void VYQAnalyticsBase::OnResourceAction(const std::string& cy, float amount, const std::string& itemType,
                                        const std::string& itemId) {
  // The direction code comes from the sign, and the amount is passed on unchanged: 5 gives code 1,
  // while -5 gives code 2 with the amount still -5. Zero also counts as code 2.
  if (VYQSlideComponent* c = Component()) c->Platform()->OnResourceAction(amount > 0 ? 1 : 2, cy, amount, itemType, itemId);
}

// ---- tracked events ----

void VYQAnalyticsBase::Track(const std::string& eventId, TrackType trackType) {
  // Passes a new record instead of null, so the TrackType is written and the observer gets a real
  // text.
  Track(eventId, VYQAnalyticsData::Create(), trackType);
}

// Like the other single-value overloads, this creates a record and hands it to the main Track,
// which releases it.
void VYQAnalyticsBase::Track(const std::string& eventId, const std::string& key, const std::string& value, TrackType trackType) {
  VYQAnalyticsData* d = VYQAnalyticsData::Create();
  d->SetValue(key, value);
  Track(eventId, d, trackType);
}

void VYQAnalyticsBase::Track(const std::string& eventId, const std::string& key, int value, TrackType trackType) {
  VYQAnalyticsData* d = VYQAnalyticsData::Create();
  d->SetValue(key, value);
  Track(eventId, d, trackType);
}

void VYQAnalyticsBase::Track(const std::string& eventId, const std::string& key, bool value, TrackType trackType) {
  VYQAnalyticsData* d = VYQAnalyticsData::Create();
  d->SetValue(key, value);
  Track(eventId, d, trackType);
}

void VYQAnalyticsBase::Track(const std::string& eventId, const std::string& key, double value, TrackType trackType) {
  VYQAnalyticsData* d = VYQAnalyticsData::Create();
  d->SetValue(key, value);
  Track(eventId, d, trackType);
}

// The argument becomes the "level_name" value; the event name itself is fixed.
void VYQAnalyticsBase::TrackLevelStart(const std::string& eventId) {
  VYQAnalyticsData* d = VYQAnalyticsData::Create();
  d->SetValue("level_name", eventId);
  Track("level_start", d, TrackType::FB_SS_DT);
}

void VYQAnalyticsBase::TrackLevelEnd(const std::string& levelName) { TrackLevelEnd(levelName, 0, true); }

// Unlike LevelEnd, a failure is sent explicitly as a false "success". The time goes out as a
// number and is left out when 0 or less.
void VYQAnalyticsBase::TrackLevelEnd(const std::string& levelName, int64_t time, bool success) {
  VYQAnalyticsData* d = VYQAnalyticsData::Create();
  d->SetValue("level_name", levelName);
  d->SetValue("success", success);
  if (time > 0) d->SetValue("nf_time", double(time));
  Track("level_end", d, TrackType::FB_SS_DT);
}

namespace {
// Makes the record that tells one timer call from another: the event id names the timer, and
// "TrackTimerAction" says what happens to it. The caller passes it to TrackTimer, which releases
// it.
VYQAnalyticsData* TimerRecord(const char* action) {
  VYQAnalyticsData* d = VYQAnalyticsData::Create();
  d->SetValue("TrackTimerAction", action);
  return d;
}
}  // namespace

void VYQAnalyticsBase::TrackTimerStart(const std::string& eventId) {
  TrackTimer(eventId, TimerRecord("trackTimerStart"), TrackType::DT);
}
void VYQAnalyticsBase::TrackTimerPause(const std::string& eventId) {
  TrackTimer(eventId, TimerRecord("trackTimerPause"), TrackType::DT);
}
void VYQAnalyticsBase::TrackTimerResume(const std::string& eventId) {
  TrackTimer(eventId, TimerRecord("trackTimerResume"), TrackType::DT);
}
// Takes over the caller's record, which must not be used afterwards.
void VYQAnalyticsBase::TrackTimerEnd(const std::string& eventId, VYQAnalyticsData* param) {
  // The action has to travel in a record, so one is created when the caller has no parameters.
  if (!param) param = VYQAnalyticsData::Create();
  param->SetValue("TrackTimerAction", "trackTimerEnd");
  TrackTimer(eventId, param, TrackType::DT);
}

// ---- user properties ----

VYQAnalyticsData* VYQAnalyticsBase::_UserSetData() {
  // Created on first use and again after each Flush, which sets the member back to null. The three
  // accessors below work the same way.
  if (!userSetData_) userSetData_ = VYQAnalyticsData::Create();
  return userSetData_;
}
VYQAnalyticsData* VYQAnalyticsBase::_UserSetOnceData() {
  if (!userSetOnceData_) userSetOnceData_ = VYQAnalyticsData::Create();
  return userSetOnceData_;
}
VYQAnalyticsData* VYQAnalyticsBase::_UserAddData() {
  if (!userAddData_) userAddData_ = VYQAnalyticsData::Create();
  return userAddData_;
}
VYQAnalyticsData* VYQAnalyticsBase::_DynamicCommonProperties() {
  if (!dynamicCommonProperties_) dynamicCommonProperties_ = VYQAnalyticsData::Create();
  return dynamicCommonProperties_;
}

// Sends everything collected for one operation and empties its store. The pointer is taken by
// reference so that the member itself becomes null and no released record stays behind. With
// nothing collected it does nothing, so an update without values sends no empty call.
void VYQAnalyticsBase::Flush(const char* operation, VYQAnalyticsData*& record) {
  if (!record) return;
  record->EventId = operation;
  const std::string text = record->ToString();
  // Without a component the collected values are lost, because the record is released below either
  // way.
  if (VYQSlideComponent* c = Component()) c->Platform()->OnUserProperty(operation, text);
  record->Release();
  record = nullptr;
}

// With isUpdata false the value only waits in the record. Setting "a" with false and then "b" with
// true sends one "userSet" holding both.
void VYQAnalyticsBase::UserSetData(const std::string& property, const std::string& value, bool isUpdata) {
  _UserSetData()->SetValue(property, value);
  if (isUpdata) UserSetData();
}
void VYQAnalyticsBase::UserSetData(const std::string& property, int value, bool isUpdata) {
  _UserSetData()->SetValue(property, value);
  if (isUpdata) UserSetData();
}
void VYQAnalyticsBase::UserSetData(const std::string& property, bool value, bool isUpdata) {
  _UserSetData()->SetValue(property, value);
  if (isUpdata) UserSetData();
}
void VYQAnalyticsBase::UserSetData() { Flush("userSet", userSetData_); }

void VYQAnalyticsBase::UserSetOnceData(const std::string& property, const std::string& value, bool isUpdate) {
  _UserSetOnceData()->SetValue(property, value);
  if (isUpdate) UserSetOnceData();
}
void VYQAnalyticsBase::UserSetOnceData(const std::string& property, int value, bool isUpdate) {
  _UserSetOnceData()->SetValue(property, value);
  if (isUpdate) UserSetOnceData();
}
void VYQAnalyticsBase::UserSetOnceData(const std::string& property, bool value, bool isUpdate) {
  _UserSetOnceData()->SetValue(property, value);
  if (isUpdate) UserSetOnceData();
}
void VYQAnalyticsBase::UserSetOnceData() { Flush("userSetOnce", userSetOnceData_); }

// Collects in the record store; UserAddDic has its own map for the same operation, and updating
// one does not send the other.
void VYQAnalyticsBase::UserAdd(const std::string& property, int vaule, bool isUpdate) {
  _UserAddData()->SetValue(property, vaule);
  if (isUpdate) UserAdd();
}
void VYQAnalyticsBase::UserAdd() { Flush("userAdd", userAddData_); }

// Collected under this name but sent to the platform as "userPublic", the operation UserPublic
// also uses.
void VYQAnalyticsBase::DynamicCommonProperties(const std::string& property, const std::string& vaule, bool isUpdate) {
  _DynamicCommonProperties()->SetValue(property, vaule);
  if (isUpdate) DynamicCommonProperties();
}
void VYQAnalyticsBase::DynamicCommonProperties(const std::string& property, bool vaule, bool isUpdate) {
  _DynamicCommonProperties()->SetValue(property, vaule);
  if (isUpdate) DynamicCommonProperties();
}
void VYQAnalyticsBase::DynamicCommonProperties(const std::string& property, double vaule, bool isUpdate) {
  _DynamicCommonProperties()->SetValue(property, vaule);
  if (isUpdate) DynamicCommonProperties();
}
void VYQAnalyticsBase::DynamicCommonProperties() { Flush("userPublic", dynamicCommonProperties_); }

// Map-based counterpart of the record stores. An empty optional means nothing is waiting; the
// first value takes a map, and later calls add to it until one has isUpdate set. Setting a
// property twice before that keeps only the later value.
void VYQAnalyticsBase::SetText(const char* operation, std::optional<ParamMap>& dic, const std::string& property,
                               const std::string& value, bool isUpdate) {
  VYQSlideComponent* c = Component();
  if (!dic) dic = c ? c->ParamDic() : ParamMap();
  (*dic)[property] = value;
  if (!isUpdate) return;
  // The text is made before the map is given back, since RecycleDic takes its contents.
  const std::string text = ToJson(*dic).dump();
  if (c) {
    c->Platform()->OnUserProperty(operation, text);
    c->RecycleDic(std::move(*dic));
  }
  // Moving the map out leaves the optional engaged, so it is reset to make the next call take a
  // new map. Without a component this also discards the unsent values.
  dic.reset();
}

void VYQAnalyticsBase::UserSet(const std::string& property, const std::string& vaule, bool isUpdate) {
  SetText("userSet", userSetDic, property, vaule, isUpdate);
}
void VYQAnalyticsBase::UserSetOnce(const std::string& property, const std::string& vaule, bool isUpdate) {
  SetText("userSetOnce", userSetOnceDic, property, vaule, isUpdate);
}
void VYQAnalyticsBase::UserAddDic(const std::string& property, int vaule, bool isUpdate) {
  // These maps hold text, so the number is sent as a JSON string: 5 becomes "5".
  SetText("userAdd", userAddDic, property, std::to_string(vaule), isUpdate);
}
void VYQAnalyticsBase::UserPublic(const std::string& property, const std::string& vaule, bool isUpdate) {
  SetText("userPublic", userPublicDic, property, vaule, isUpdate);
}
