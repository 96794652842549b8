// VYQUpdateResourceService: a queue of resource-group updates. Callers ask for a group by name with
// a priority and a progress callback; one group updates at a time through the resource module, and
// when it ends the waiting group of the highest priority (the earliest of equal ones) starts. The
// resource module's per-file events become callbacks (status, current length, total length, name)
// carrying the lengths of the file being updated.
//
// A group counts as running from its start until it finishes, once: a file failure that the
// resource module retries is reported (CALL_FALIED) but leaves the group running; a file that fails
// for good drops the group from the queue without a callback, and the completion that follows for
// it is ignored (the next waiting group starts then). Main thread only.
//
//   auto cb = VYQUpdateResourceService::MakeCallBack([](CallBackStatus s, int64_t cur, int64_t total,
//                                                       const std::string& name) { ... });
//   VYQUpdateResourceService::Instance()->UpdateResources("Level3", cb, 5);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"
#include "framework/pool/reference.h"
#include "ui/widgets/vyq_ui_services.h"

namespace fw {
class GameEventArgs;
}

using ResUpdateFn = std::function<void(CallBackStatus status, int64_t currentLength, int64_t totalLength,
                                       const std::string& name)>;
/// One callback; its identity (the pointer) is what CancelCallBack compares.
using ResUpdateCallBack = std::shared_ptr<const ResUpdateFn>;

/// A queued group (pooled).
class ResDownloadData : public fw::IReference {
 public:
  std::string GroupName;
  bool IsDownload = false;
  int32_t Priority = 0;
  /// The combined callbacks, called in the order they were added.
  std::vector<ResUpdateCallBack> CallBack;

  static ResDownloadData* Create(const std::string& groupName, int32_t priority, ResUpdateCallBack callBack);
  static void Release(ResDownloadData* data);
  bool HasCallBack() const { return !CallBack.empty(); }
  void Invoke(CallBackStatus status, int64_t current, int64_t total, const std::string& name) const;
  void Clear() override;
};

/// Progress of one resource file of the running update (pooled).
class UpdateData : public fw::IReference {
 public:
  const std::string& PathName() const { return mPathName; }
  ResDownloadData* DownloadData = nullptr;
  std::string GroupName;
  int32_t Length = 0;
  int32_t TotalLength = 0;

  static UpdateData* Create(const std::string& pathName, const std::string& groupName, int32_t totalLength);
  static void Release(UpdateData* data);
  void Clear() override;

 private:
  std::string mPathName;
};

class VYQUpdateResourceService : public VYQInstance<VYQUpdateResourceService> {
  friend class VYQInstance<VYQUpdateResourceService>;

 public:
  static ResUpdateCallBack MakeCallBack(ResUpdateFn fn) {
    return std::make_shared<const ResUpdateFn>(std::move(fn));
  }

  /// Asks for a group update. A group already queued only takes the new priority.
  void UpdateResources(const std::string& resourceGroupName, ResUpdateCallBack callBack = nullptr,
                       int32_t priority = 0, ResUpdateCallBack callBack2 = nullptr);
  /// Takes one callback off the group's entry (nothing when it is not there).
  void CancelCallBack(const std::string& groupName, const ResUpdateCallBack& callBack);
  /// "a/b/Level3.dat" -> "Level3".
  static std::string GetGroupName(const std::string& name);

  void InitData() override {}
  void DoDestroy() override;

  // Event handlers of the resource module's per-file events, and the group completion.
  void OnResourceUpdateStart(const void* sender, const fw::GameEventArgs& e);
  void OnResourceUpdateChanged(const void* sender, const fw::GameEventArgs& e);
  void OnResourceUpdateSuccess(const void* sender, const fw::GameEventArgs& e);
  void OnResourceUpdateFailure(const void* sender, const fw::GameEventArgs& e);
  void OnUpdateResourcesComplete(const std::string& groupName, bool result);

  const std::vector<ResDownloadData*>& DownloadDatas() const { return mDownloadDatas; }
  const std::vector<UpdateData*>& UpdateDatas() const { return mUpdateData; }
  ResDownloadData* Find(const std::string& groupName) const;
  int64_t DownLoadCount() const { return mDownLoadCount; }
  int64_t TotalLength() const { return mTotalLength; }
  int64_t CurLength() const { return mCurLength; }
  bool subscribed() const { return mSubscribed; }
  /// Empties the queue and returns its records to the pools (tests).
  void ResetForTests();

 private:
  VYQUpdateResourceService() = default;
  void ResDownload(ResDownloadData* entry, const std::string& lastResName = "");
  void ResRmove(ResDownloadData* entry);
  void ResFailure(ResDownloadData* entry);
  void Subscribe();
  void Unsubscribe();
  UpdateData* FindUpdate(const std::string& name) const;
  void RemoveUpdate(const std::string& name);

  std::vector<ResDownloadData*> mDownloadDatas;
  std::vector<UpdateData*> mUpdateData;
  std::string mCurUpdateGroupName;
  int64_t mTotalLength = 0;
  int64_t mCurLength = 0;
  int64_t mDownLoadCount = 0;
  int64_t mDownLoadTatolCount = 1;
  bool mSubscribed = false;
};
