/*
 * Passes leaderboard requests to the platform component and turns its text answers into typed
 * records. Each request finds the component, wraps the caller's continuation in a text handler and
 * hands both over; the handler later parses the answer and calls the continuation. Player icons
 * take one more step: a record that carries an icon is also stored by player id, where
 * GetVYQPlayerIconData can find it without a new request.
 */
#include "platform/games/vyq_gp_leaderboard_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/text/vyq_string_codec.h"
#include "engine/render/texture.h"
#include "platform/vyq_platform_component.h"

namespace {
// The cast gives null both when there is no platform and when it is of another type. The callers
// then drop the request, so their continuation is never run; code waiting for an answer must allow
// for that.
VYQPlatformComponent* Component() {
  auto* c = dynamic_cast<VYQPlatformComponent*>(VYQGameEntryBase::Platform());
  if (!c) VYQDebug::LogWarning0("VYQGPLeaderboardService: no platform component");
  return c;
}

/// The text handler that parses the answer into T and hands it on (nothing without a continuation).
template <class T>
VYQPlatformComponent::TextCallBack Parsing(std::function<void(std::shared_ptr<T>)> callBack,
                                           std::function<void(const std::shared_ptr<T>&)> after = {}) {
  // Both continuations are moved into the handler, because the answer may arrive after the
  // requesting call has returned. The caller's runs first, then the service's own step, and both
  // share one parsed record.
  return [callBack = std::move(callBack), after = std::move(after)](const std::string& text) {
    std::shared_ptr<T> record = VYQModelBase::Create<T>(text);
    if (callBack) callBack(record);
    if (after) after(record);
  };
}
}  // namespace

void VYQGPLeaderboardService::InitData() {
  VYQInstance::InitData();
  // Drops the icons held so far, so lookups find nothing until new answers are stored.
  PlayerIconDict.clear();
}

// The time span and collection go on unchanged; VYQGPConstant holds the texts meant for them.
void VYQGPLeaderboardService::LoadTopScores(int type, const std::string& timeSpan, const std::string& collection,
                                            int maxResults, bool forceReload, Answer<VYQLeaderboardScores> callBack) {
  if (VYQPlatformComponent* c = Component())
    c->LoadTopScores(type, timeSpan, collection, maxResults, forceReload, Parsing(std::move(callBack)));
}

void VYQGPLeaderboardService::LoadPlayerCenteredScores(int type, const std::string& timeSpan,
                                                       const std::string& collection, int maxResults, bool forceReload,
                                                       Answer<VYQLeaderboardScores> callBack) {
  if (VYQPlatformComponent* c = Component())
    c->LoadPlayerCenteredScores(type, timeSpan, collection, maxResults, forceReload, Parsing(std::move(callBack)));
}

void VYQGPLeaderboardService::SubmitScoreByCallBack(int type, int64_t score,
                                                    Answer<VYQScoreSubmissionDataResult> callBack) {
  if (VYQPlatformComponent* c = Component()) c->SubmitScoreByCallBack(type, score, Parsing(std::move(callBack)));
}

void VYQGPLeaderboardService::LoadCurrentPlayerScore(int type, const std::string& timeSpan,
                                                     const std::string& collection,
                                                     Answer<VYQLeaderboardScore> callBack) {
  if (VYQPlatformComponent* c = Component())
    c->LoadCurrentPlayerScore(type, timeSpan, collection, Parsing(std::move(callBack)));
}

// Does not consult the stored icons: each call sends a request, so a caller wanting to reuse one
// asks GetVYQPlayerIconData first.
void VYQGPLeaderboardService::GetLeaderboardPlayIcon(const std::string& playerId,
                                                     Answer<VYQPlayerIconData> callBack) {
  VYQPlatformComponent* c = Component();
  if (!c) return;
  // The record type is spelled out because it cannot be deduced from a lambda. The lambda captures
  // nothing and reaches the service through Instance, so the handler holds no pointer to this
  // object. Storing happens after the caller's continuation, which should therefore use the record
  // it is given rather than look it up.
  c->GetLeaderboardPlayIcon(playerId, Parsing<VYQPlayerIconData>(std::move(callBack), [](const auto& record) {
    // An answer without an icon is not stored, so it cannot replace an icon kept earlier for the
    // same player.
    if (record && !record->playerIcon.empty()) VYQGPLeaderboardService::Instance()->SetVYQPlayerIconData(record);
  }));
}

std::shared_ptr<VYQPlayerIconData> VYQGPLeaderboardService::GetVYQPlayerIconData(const std::string& playerId) const {
  auto it = PlayerIconDict.find(playerId);
  return it == PlayerIconDict.end() ? nullptr : it->second;
}

void VYQGPLeaderboardService::SetVYQPlayerIconData(std::shared_ptr<VYQPlayerIconData> record) {
  if (!record) return;
  const std::string id = record->playerId;
  // A later record for the same player replaces the earlier one; holders of the old pointer keep
  // their record alive.
  PlayerIconDict[id] = std::move(record);
}

std::shared_ptr<eng::Texture> VYQGPLeaderboardService::Base64StringToTexture(int width, int height,
                                                                             const std::string& base64) {
  std::optional<std::string> bytes = ByteText::FromBase64(base64);
  // Text that fails to decode and text that decodes to nothing are treated alike. Callers must
  // expect null from here and from a failed image load.
  if (!bytes || bytes->empty()) {
    VYQDebug::LogWarning0("VYQGPLeaderboardService: a player icon is not Base64");
    return nullptr;
  }
  // Sizes of zero or below are raised to 1, so a record without dimensions still gets a texture to
  // load into: 0 by 64 becomes 1 by 64.
  auto texture = eng::Texture::Create(width > 0 ? width : 1, height > 0 ? height : 1);
  if (!texture->LoadImage(*bytes)) {
    VYQDebug::LogWarning0("VYQGPLeaderboardService: a player icon is not an image");
    return nullptr;
  }
  return texture;
}
