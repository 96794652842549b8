// VYQDownloadResourceService: downloads resource groups one after the other while the game runs
// (the groups of a level about to be played) and runs the completion action once the list is done.
// A failed group is fetched again at once, up to three repeats counted across the groups of one
// run until the network tip is shown.
//
// The completion is always called, with whether every group is in: also for a group the resource
// module does not know, for a group already on the device (no update is made for it) and after the
// network tip. Main thread only; one list at a time (a new start replaces list and action).
//
//   std::vector<std::string> groups{"Level3"};
//   VYQDownloadResourceService::Instance()->StartDownload(groups, [](bool ok) { ... });
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"

class VYQDownloadResourceService : public VYQInstance<VYQDownloadResourceService> {
  friend class VYQInstance<VYQDownloadResourceService>;

 public:
  using Completion = std::function<void(bool ok)>;
  /// Repeats of failed updates before the network tip.
  static constexpr int kMaxRetries = 3;
  static constexpr const char* kNetworkTip = "网络不好，请检查网络并且重新开始";

  /// Downloads the groups of `groups` in order; the service keeps and shortens that same list.
  /// An empty list completes at once with false.
  void StartDownload(std::vector<std::string>& groups, Completion onAllDone);

  const std::string& CurrentGroup() const { return m_CurrentGroup; }
  int RetryCount() const { return m_RetryCount; }
  /// The groups still to download (the caller's list while a download runs).
  const std::vector<std::string>& PendingGroups() const { return *m_PendingGroups; }
  /// Forgets the list, the action and the counter (tests).
  void ResetForTests();

 private:
  VYQDownloadResourceService() = default;
  void DownloadGroup(const std::string& name);
  void OnUpdateResourcesComplete(const std::string& group, bool success);
  void Finish(bool ok);

  std::vector<std::string> m_OwnList;
  std::vector<std::string>* m_PendingGroups = &m_OwnList;
  std::string m_CurrentGroup;
  Completion m_OnAllDone;
  int m_RetryCount = 0;
  /// Bumped by every start, so an answer of a replaced run is dropped.
  int m_Run = 0;
};
