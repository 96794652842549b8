/*
 * Works through a caller's list of resource groups one by one, and the list itself records what is
 * left. Each answer, real or assumed for a group that is ready, goes through one handler, which
 * erases the group and starts the next, fetches it again, or ends the run. All ends meet in one
 * place that hands the result to the caller, possibly before the starting call has returned.
 */
#include "startup/resource/vyq_download_resource_service.h"

#include <algorithm>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/resource/resource_component.h"
#include "ui/forms/vyq_msg_dialog.h"

void VYQDownloadResourceService::StartDownload(std::vector<std::string>& groups, Completion onAllDone) {
  std::string names;
  for (const std::string& g : groups) names += (names.empty() ? "" : ",") + g;
  VYQDebug::Log0("开始下载资源===================：" + names);
  ++m_Run;
  m_OnAllDone = std::move(onAllDone);
  // Only the address is kept, so the caller's vector must outlive the run and is shortened in
  // place.
  m_PendingGroups = &groups;
  if (groups.empty()) {
    VYQDebug::LogWarning0("A resource download was asked for no group");
    Finish(false);
    return;
  }
  DownloadGroup(groups.front());
}

void VYQDownloadResourceService::DownloadGroup(const std::string& name) {
  m_CurrentGroup = name;
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  if (!res || !res->HasResourceGroup(name)) {
    VYQDebug::Log0("该资源不存在：" + name);
    Finish(false);
    return;
  }
  if (res->GetResourceGroup(name).ready) {
    // Nothing to fetch: count it as downloaded, on the next step of the same list.
    OnUpdateResourcesComplete(name, true);
    return;
  }
  VYQDebug::Log0("开始下载资源：" + name);
  const int run = m_Run;
  res->UpdateResources(name, [this, run](const std::string& group, bool ok) {
    if (run == m_Run) OnUpdateResourcesComplete(group, ok);
  });
}

void VYQDownloadResourceService::OnUpdateResourcesComplete(const std::string& group, bool success) {
  if (group == "Base") {
    if (success) VYQDebug::Log0("资源 Update resource group 'Base' complete with no errors.");
    else VYQDebug::Error("资源 Update resource group 'Base' complete with errors.");
  }
  if (success) {
    VYQDebug::Log0("资源 Update other resources complete with no errors.");
    VYQDebug::Log0("资源加载完成");
    auto& pending = *m_PendingGroups;
    // The group parameter may refer to the very element erased here, so it must not be read after
    // this line.
    if (auto it = std::find(pending.begin(), pending.end(), m_CurrentGroup); it != pending.end()) pending.erase(it);
    VYQDebug::Log0("资源下载成功,检查是否还有等待下载的资源：" + std::to_string(pending.size()));
    if (pending.empty()) {
      VYQDebug::Log0("所有资源下载完成===================");
      Finish(true);
    } else {
      DownloadGroup(pending.front());
    }
    return;
  }
  VYQDebug::Error("Update other resources complete with errors.");
  VYQDebug::Log0("资源加载失败，尝试次数：" + std::to_string(m_RetryCount));
  // From a counter of 0, three failures raise it to 3 and fetch again; the fourth resets it and
  // shows the tip.
  if (m_RetryCount < kMaxRetries) {
    ++m_RetryCount;
    VYQDebug::Log0("资源加载失败，重新下载");
    DownloadGroup(m_CurrentGroup);
  } else {
    m_RetryCount = 0;
    VYQDebug::Log0("资源加载失败，网络状态不好，展示重新下载确认页面");
    VYQMsgDialog::ShowTip(kNetworkTip);
    Finish(false);
  }
  VYQDebug::Error("Update other resources complete with errors.");
}

void VYQDownloadResourceService::Finish(bool ok) {
  // The action may start the next download, which replaces m_OnAllDone.
  Completion done = std::move(m_OnAllDone);
  m_OnAllDone = nullptr;
  // This must come before the action runs: a download started inside it sets the pointer to its
  // own list.
  m_PendingGroups = &m_OwnList;  // the caller's list is not held past its run
  if (done) done(ok);
}

void VYQDownloadResourceService::ResetForTests() {
  ++m_Run;
  m_OwnList.clear();
  m_PendingGroups = &m_OwnList;
  m_CurrentGroup.clear();
  m_OnAllDone = nullptr;
  m_RetryCount = 0;
}
