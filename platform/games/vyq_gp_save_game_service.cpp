/*
 * Passes saved-game requests to the platform component and turns the native side's answer texts
 * into records. Writes and resolves carry their own continuation, wrapped so that it receives a
 * parsed result. Loads carry none: received snapshots are stored in the service and announced
 * through its two long-lived continuations. Each request looks the component up anew, and without
 * one it ends with a warning.
 */
#include "platform/games/vyq_gp_save_game_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "platform/vyq_platform_component.h"

namespace {
VYQPlatformComponent* Component() {
  // The cast gives null both for no platform and for a platform of another type, so callers have
  // one case to test.
  auto* c = dynamic_cast<VYQPlatformComponent*>(VYQGameEntryBase::Platform());
  if (!c) VYQDebug::LogWarning0("VYQGPSaveGameService: no platform component");
  return c;
}

VYQPlatformComponent::TextCallBack ParsingResult(VYQGPSaveGameService::ResultAnswer callBack) {
  // The continuation moves into the returned function and so lives until the answer comes. It is
  // tested before parsing, so an answer nobody waits for is not parsed.
  return [callBack = std::move(callBack)](const std::string& text) {
    if (callBack) callBack(VYQModelBase::Create<VYQSnapshotResult>(text));
  };
}
}  // namespace

void VYQGPSaveGameService::OnGetSnapshot(const std::string& text) {
  // Stored before the continuation runs, so code called from it already finds the new record in
  // SnapshotData. A text that does not read replaces the older record with null.
  SnapshotData = VYQModelBase::Create<VYQSnapshotData>(text);
  if (OnGetSnapshotCallBack) OnGetSnapshotCallBack(SnapshotData);
}

void VYQGPSaveGameService::OnGetMultipleSnapshots(const std::string& text) {
  SnapshotDataList = VYQModelBase::Create<VYQSnapshotDataList>(text);
  if (OnGetMultipleSnapshotsCallBack) OnGetMultipleSnapshotsCallBack(SnapshotDataList);
}

void VYQGPSaveGameService::WriteSnapshot(const std::string& saveData, ResultAnswer callBack) {
  // Without a component callBack is dropped uncalled, and the warning is the one sign of it.
  if (VYQPlatformComponent* c = Component()) c->WriteSnapshot(saveData, ParsingResult(std::move(callBack)));
}

void VYQGPSaveGameService::ResolvedSnapshot(bool isSaveConflict, ResultAnswer callBack) {
  if (VYQPlatformComponent* c = Component()) c->ResolvedSnapshot(isSaveConflict, ParsingResult(std::move(callBack)));
}

void VYQGPSaveGameService::LoadSnapshot(const std::string& saveName) {
  if (VYQPlatformComponent* c = Component()) c->LoadSnapshot(saveName);
}

void VYQGPSaveGameService::LoadSnapshotByPlayerId() {
  if (VYQPlatformComponent* c = Component()) c->LoadSnapshotByPlayerId();
}

void VYQGPSaveGameService::ShowSavedGamesUI() {
  if (VYQPlatformComponent* c = Component()) c->ShowSavedGamesUI();
}
