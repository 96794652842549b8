/*
 * Queues resource groups, hands them to the resource module one at a time and turns its per-file
 * events into callbacks. A request joins the queue and starts at once if the slot is free. The
 * module's completion reports the result, removes the entry, which frees the slot, and starts the
 * next waiting one. In between, file events update the per-file records and the two shared
 * lengths. The event subscription is made when a request finds the queue empty and ends when the
 * queue runs out. Entries and records are pooled, so a pointer to one must not be followed after
 * its release.
 */
#include "startup/resource/vyq_update_resource_service.h"

#include <algorithm>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"
#include "framework/pool/reference_pool.h"
#include "framework/resource/resource_component.h"

// ---- pooled records -------------------------------------------------------------------------------

ResDownloadData* ResDownloadData::Create(const std::string& groupName, int32_t priority,
                                         ResUpdateCallBack callBack) {
  // A pooled object may carry values of its last use. Clear leaves the group name and priority
  // alone, so every field is set here.
  auto* d = fw::ReferencePool::Acquire<ResDownloadData>();
  d->GroupName = groupName;
  d->CallBack.clear();
  if (callBack) d->CallBack.push_back(std::move(callBack));
  d->IsDownload = false;
  d->Priority = priority;
  return d;
}

void ResDownloadData::Release(ResDownloadData* data) {
  if (data) fw::ReferencePool::Release(data);
}

void ResDownloadData::Invoke(CallBackStatus status, int64_t current, int64_t total,
                             const std::string& name) const {
  // The copy shares ownership, so a callback cancelled during this round stays alive and still
  // gets this call; the cancellation counts from the next one.
  auto calls = CallBack;  // a callback may cancel itself or others
  for (auto& c : calls)
    if (c && *c) (*c)(status, current, total, name);
}

void ResDownloadData::Clear() {
  CallBack.clear();
  IsDownload = false;
}

UpdateData* UpdateData::Create(const std::string& pathName, const std::string& groupName,
                               int32_t totalLength) {
  auto* d = fw::ReferencePool::Acquire<UpdateData>();
  d->mPathName = pathName;
  d->GroupName = groupName;
  d->TotalLength = totalLength;
  d->Length = 0;
  d->DownloadData = nullptr;
  return d;
}

void UpdateData::Release(UpdateData* data) {
  if (data) fw::ReferencePool::Release(data);
}

void UpdateData::Clear() {
  mPathName.clear();
  DownloadData = nullptr;
  GroupName.clear();
  Length = 0;
  TotalLength = 0;
}

// ---- the queue ------------------------------------------------------------------------------------

namespace {
// The cast is unchecked, so this may be used just in handlers of the four resource update events.
const fw::ResourceUpdateEventArgs& Args(const fw::GameEventArgs& e) {
  return static_cast<const fw::ResourceUpdateEventArgs&>(e);
}
// Event lengths have 64 bits and the records 32: 3000000000 becomes 2147483647 instead of wrapping
// to a negative number.
int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

ResDownloadData* VYQUpdateResourceService::Find(const std::string& groupName) const {
  for (ResDownloadData* d : mDownloadDatas)
    if (d->GroupName == groupName) return d;
  return nullptr;
}

UpdateData* VYQUpdateResourceService::FindUpdate(const std::string& name) const {
  for (UpdateData* u : mUpdateData)
    if (u->PathName() == name) return u;
  return nullptr;
}

void VYQUpdateResourceService::RemoveUpdate(const std::string& name) {
  auto it = std::find_if(mUpdateData.begin(), mUpdateData.end(),
                         [&](UpdateData* u) { return u->PathName() == name; });
  if (it == mUpdateData.end()) return;
  VYQDebug::Log("Resources: mUpdateData Remove " + name);
  // The pointer is taken out first because erasing invalidates the iterator, and the record still
  // has to go back to the pool.
  UpdateData* u = *it;
  mUpdateData.erase(it);
  UpdateData::Release(u);
}

void VYQUpdateResourceService::UpdateResources(const std::string& resourceGroupName,
                                               ResUpdateCallBack callBack, int32_t priority,
                                               ResUpdateCallBack callBack2) {
  // An empty queue means a new batch. Records can be left from the last one, when a file that
  // failed for good emptied the queue before the group's completion came, so they are released
  // here.
  if (mDownloadDatas.empty()) {
    Subscribe();
    mTotalLength = 0;
    mCurLength = 0;
    mCurUpdateGroupName.clear();
    for (UpdateData* u : mUpdateData) UpdateData::Release(u);
    mUpdateData.clear();
  }
  if (ResDownloadData* queued = Find(resourceGroupName)) {
    // Callbacks passed with a repeated request are dropped. The new priority matters just for a
    // waiting group, since the choice of the next one skips running entries.
    queued->Priority = priority;
    VYQDebug::LogDR("Resources: The resource {0} is already in the Resources download queue",
                    resourceGroupName);
    return;
  }
  ResDownloadData* entry = ResDownloadData::Create(resourceGroupName, priority, std::move(callBack));
  if (callBack2) entry->CallBack.push_back(std::move(callBack2));
  mDownloadDatas.push_back(entry);
  // This does nothing while another group holds the slot. With A running, B waiting at priority 1
  // and C at 5, C starts after A.
  ResDownload(entry);
}

void VYQUpdateResourceService::CancelCallBack(const std::string& groupName,
                                              const ResUpdateCallBack& callBack) {
  if (!callBack) return;
  ResDownloadData* entry = Find(groupName);
  if (!entry) return;
  // The shared pointers are compared, so the caller must pass the one it registered; a second one
  // made from the same function does not match. The group stays queued even with no callback left.
  auto it = std::find(entry->CallBack.begin(), entry->CallBack.end(), callBack);
  if (it != entry->CallBack.end()) entry->CallBack.erase(it);
}

std::string VYQUpdateResourceService::GetGroupName(const std::string& name) {
  std::string last = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
  // Four characters are cut whatever they are, which fits a dot and three letters: "Level3.json"
  // gives "Level3.", and a last part shorter than four gives an empty name.
  std::string group = last.size() >= 4 ? last.substr(0, last.size() - 4) : std::string();
  VYQDebug::Log("Resources: groupName=" + group);
  return group;
}

void VYQUpdateResourceService::ResDownload(ResDownloadData* entry, const std::string& lastResName) {
  // A null entry is allowed, because the search for the next group may find none waiting. The
  // other two tests stop a second start of one group and a start beyond the slot limit.
  if (!entry || entry->IsDownload || mDownLoadCount >= mDownLoadTatolCount) return;
  ++mDownLoadCount;
  if (lastResName.empty())
    VYQDebug::Log("Resources: start downloading " + entry->GroupName);
  else
    VYQDebug::Log("Resources: successfully downloaded " + lastResName + ", starting to download " +
                  entry->GroupName);
  // This is set before the module is called, because the completion handler ignores an entry that
  // is not marked as running.
  entry->IsDownload = true;
  fw::ResourceComponent* res = VYQGameEntryBase::Resource();
  if (!res) {
    VYQDebug::LogWarning0("Resources: no resource module to update " + entry->GroupName);
    return;
  }
  res->UpdateResources(entry->GroupName, [](const std::string& group, bool ok) {
    VYQUpdateResourceService::Instance()->OnUpdateResourcesComplete(group, ok);
  });
}

void VYQUpdateResourceService::ResRmove(ResDownloadData* entry) {
  auto it = std::find(mDownloadDatas.begin(), mDownloadDatas.end(), entry);
  if (it == mDownloadDatas.end()) return;
  mDownloadDatas.erase(it);
  // A waiting entry holds no slot, so removing one must leave the count alone. After the release
  // below, the caller's pointer must not be used.
  if (entry->IsDownload && mDownLoadCount > 0) --mDownLoadCount;
  ResDownloadData::Release(entry);
}

void VYQUpdateResourceService::ResFailure(ResDownloadData* entry) {
  if (!entry) return;
  entry->IsDownload = false;
  if (mDownLoadCount > 0) --mDownLoadCount;
}

void VYQUpdateResourceService::Subscribe() {
  if (mSubscribed) return;
  fw::EventComponent* events = VYQGameEntryBase::Event();
  // Without an event module the flag stays false, so the next request that finds the queue empty
  // tries again.
  if (!events) return;
  using S = VYQUpdateResourceService;
  events->Subscribe(fw::ResourceUpdateStartEventArgs::EventId,
                    fw::EventHandler::Of<&S::OnResourceUpdateStart>(this));
  events->Subscribe(fw::ResourceUpdateChangedEventArgs::EventId,
                    fw::EventHandler::Of<&S::OnResourceUpdateChanged>(this));
  events->Subscribe(fw::ResourceUpdateSuccessEventArgs::EventId,
                    fw::EventHandler::Of<&S::OnResourceUpdateSuccess>(this));
  events->Subscribe(fw::ResourceUpdateFailureEventArgs::EventId,
                    fw::EventHandler::Of<&S::OnResourceUpdateFailure>(this));
  mSubscribed = true;
}

void VYQUpdateResourceService::Unsubscribe() {
  if (!mSubscribed) return;
  // The flag falls even when the event module is gone, so a later batch can subscribe anew. The
  // four pairs below mirror those in Subscribe and must change together with them.
  mSubscribed = false;
  fw::EventComponent* events = VYQGameEntryBase::Event();
  if (!events) return;
  using S = VYQUpdateResourceService;
  events->Unsubscribe(fw::ResourceUpdateStartEventArgs::EventId,
                      fw::EventHandler::Of<&S::OnResourceUpdateStart>(this));
  events->Unsubscribe(fw::ResourceUpdateChangedEventArgs::EventId,
                      fw::EventHandler::Of<&S::OnResourceUpdateChanged>(this));
  events->Unsubscribe(fw::ResourceUpdateSuccessEventArgs::EventId,
                      fw::EventHandler::Of<&S::OnResourceUpdateSuccess>(this));
  events->Unsubscribe(fw::ResourceUpdateFailureEventArgs::EventId,
                      fw::EventHandler::Of<&S::OnResourceUpdateFailure>(this));
}

void VYQUpdateResourceService::OnResourceUpdateStart(const void*, const fw::GameEventArgs& e) {
  const auto& a = Args(e);
  if (UpdateData* old = FindUpdate(a.name)) {
    VYQDebug::LogW("Resources: update '{0}' is invalid.", a.name);
    old->Length = 0;
  }
  VYQDebug::Log("Resources: update " + a.groupName + " start.");
  mCurLength = 0;
  // Both lengths start over with each file: a file of 500 compressed bytes reports 0 of 500,
  // whatever the group has fetched before.
  mTotalLength = a.compressedLength;
  UpdateData* u = UpdateData::Create(a.name, a.groupName, Clamp32(a.compressedLength));
  ResDownloadData* entry = Find(a.groupName);
  // This is null when the updating group is not in this queue; the file is then recorded but
  // reported to nobody.
  u->DownloadData = entry;
  mUpdateData.push_back(u);
  if (entry && entry->HasCallBack()) entry->Invoke(CALL_START, mCurLength, mTotalLength, a.name);
}

void VYQUpdateResourceService::OnResourceUpdateChanged(const void*, const fw::GameEventArgs& e) {
  const auto& a = Args(e);
  UpdateData* u = FindUpdate(a.name);
  if (!u) return;
  u->Length = Clamp32(a.currentLength);
  mCurLength = a.currentLength;
  // The record's entry may have left the queue since (a file of it failed for good).
  ResDownloadData* entry = Find(u->GroupName);
  // The stored pointer may belong to a released entry, so it is compared with the queued one and
  // not followed.
  if (entry && entry == u->DownloadData && entry->HasCallBack())
    entry->Invoke(CALL_UPDATE, mCurLength, mTotalLength, a.name);
}

void VYQUpdateResourceService::OnResourceUpdateSuccess(const void*, const fw::GameEventArgs& e) {
  const auto& a = Args(e);
  VYQDebug::Log("Resources: Update '" + a.name + "' success.");
  // A finished file makes no callback; CALL_SUCCESS is sent once, when the whole group completes.
  if (UpdateData* u = FindUpdate(a.name)) u->Length = Clamp32(a.compressedLength);
}

void VYQUpdateResourceService::OnResourceUpdateFailure(const void*, const fw::GameEventArgs& e) {
  const auto& a = Args(e);
  const std::string text = "Resources: Update '" + a.name + "' failure from '" + a.downloadUri +
                           "' with error message '" + a.errorMessage + "', retry count '" +
                           std::to_string(a.retryCount) + "'.";
  ResDownloadData* entry = Find(a.groupName);
  // With a total of 3, retry counts 0 to 2 are reported and leave the group running, and 3 drops
  // it.
  if (a.retryCount < a.totalRetryCount) {
    VYQDebug::Log(text);
    // The name passed here is the group's, while the start and change callbacks pass the file's.
    if (entry && entry->HasCallBack()) entry->Invoke(CALL_FALIED, mCurLength, mTotalLength, a.groupName);
    // The group is still updating (the file is fetched again): it keeps its place as running, so
    // no second group starts beside it.
  } else {
    VYQDebug::LogDR(text);
    // Removing the entry frees the slot, but no waiting group starts here. The completion that
    // does so comes through the module's own callback and does not need the event subscription.
    if (entry) ResRmove(entry);
    if (mDownloadDatas.empty()) Unsubscribe();
  }
  RemoveUpdate(a.name);
}

void VYQUpdateResourceService::OnUpdateResourcesComplete(const std::string& groupName, bool result) {
  VYQDebug::Log("Resources: update " + groupName + " complete.");
  mCurUpdateGroupName.clear();
  ResDownloadData* entry = Find(groupName);
  if (!entry || !entry->IsDownload) {
    // Dropped after a file failed for good (or never started here): nothing to report to.
    VYQDebug::Log("Resources: " + groupName + " is no longer queued; its completion is ignored");
  } else {
    if (result) {
      VYQDebug::Log("Resources: successfully downloaded assets " + groupName + " without any errors");
      // The entry is still queued and holds its slot during its callbacks. A request for another
      // group made inside one therefore waits its turn and does not reset the batch.
      if (entry->HasCallBack()) entry->Invoke(CALL_SUCCESS, mCurLength, mTotalLength, groupName);
    } else {
      if (entry->HasCallBack()) entry->Invoke(CALL_FALIED, mCurLength, mTotalLength, groupName);
      VYQDebug::LogDR("Resources: successfully downloaded assets {0} with errors", groupName);
    }
    // A callback may have asked again: the entry is looked up afresh.
    if (ResDownloadData* again = Find(groupName)) ResRmove(again);
  }
  if (!mDownloadDatas.empty()) {
    ResDownloadData* next = nullptr;
    // The strict comparison keeps the earliest of equals: waiting priorities 1, 5, 5 pick the
    // first 5. The result stays null if no entry is waiting, for example when a new request took
    // the slot of a dropped group.
    for (ResDownloadData* d : mDownloadDatas)
      if (!d->IsDownload && (!next || d->Priority > next->Priority)) next = d;
    ResDownload(next, groupName);
  } else {
    Unsubscribe();
    for (UpdateData* u : mUpdateData) UpdateData::Release(u);
    mUpdateData.clear();
  }
}

void VYQUpdateResourceService::DoDestroy() {
  Unsubscribe();
  mDownloadDatas.clear();
  mUpdateData.clear();
  mCurUpdateGroupName.clear();
  mTotalLength = mCurLength = mDownLoadCount = 0;
  // This is the slot limit that ResDownload checks; one slot keeps the groups strictly one after
  // the other.
  mDownLoadTatolCount = 1;
}

void VYQUpdateResourceService::ResetForTests() {
  Unsubscribe();
  // The vectors hold plain pointers, so the records go back to the pools before the vectors are
  // cleared. A completion that arrives later finds no entry and is ignored, unless its group was
  // asked for again.
  for (ResDownloadData* d : mDownloadDatas) ResDownloadData::Release(d);
  for (UpdateData* u : mUpdateData) UpdateData::Release(u);
  mDownloadDatas.clear();
  mUpdateData.clear();
  mCurUpdateGroupName.clear();
  mTotalLength = mCurLength = mDownLoadCount = 0;
  mDownLoadTatolCount = 1;
}
