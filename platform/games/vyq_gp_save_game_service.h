// VYQGPSaveGameService: saved-game snapshots through the platform component. It keeps the last
// snapshot and the last list the native side sent; whoever wants them sets the two continuations
// (they stay until replaced). Writes and resolves answer the continuation given with them; a
// missing continuation drops the answer. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/entry/vyq_instance.h"
#include "platform/games/vyq_gp_records.h"

class VYQGPSaveGameService : public VYQInstance<VYQGPSaveGameService> {
  friend class VYQInstance<VYQGPSaveGameService>;

 public:
  using SnapshotAnswer = std::function<void(std::shared_ptr<VYQSnapshotData>)>;
  using SnapshotListAnswer = std::function<void(std::shared_ptr<VYQSnapshotDataList>)>;
  using ResultAnswer = std::function<void(std::shared_ptr<VYQSnapshotResult>)>;

  SnapshotAnswer OnGetSnapshotCallBack;
  SnapshotListAnswer OnGetMultipleSnapshotsCallBack;
  /// The last records received (null before the first, or when the last did not read).
  std::shared_ptr<VYQSnapshotData> SnapshotData;
  std::shared_ptr<VYQSnapshotDataList> SnapshotDataList;

  /// Entries: a snapshot, and a list of snapshots, from the native side.
  virtual void OnGetSnapshot(const std::string& text);
  virtual void OnGetMultipleSnapshots(const std::string& text);
  virtual void WriteSnapshot(const std::string& saveData, ResultAnswer callBack);
  virtual void ResolvedSnapshot(bool isSaveConflict, ResultAnswer callBack);
  virtual void LoadSnapshot(const std::string& saveName);
  virtual void LoadSnapshotByPlayerId();
  virtual void ShowSavedGamesUI();

 private:
  VYQGPSaveGameService() = default;
};
