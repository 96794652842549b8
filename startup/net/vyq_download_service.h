// VYQDownloadService: file downloads into folders of the device's external storage, with a
// per-download callback for start, progress, success and failure. The service subscribes its
// four handlers to the event module's download events itself when it starts (nothing else would),
// so a download it adds always reports. Records stay after their download ends. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/entry/vyq_instance.h"
#include "engine/core/object.h"
#include "framework/base/user_data.h"
#include "ui/widgets/vyq_ui_services.h"

namespace fw {
class GameEventArgs;
class DownloadComponent;
class EventComponent;
}  // namespace fw

/// One download of VYQDownloadService.
struct DownloadData {
  int mByte = 0;
  int SerialId = 0;
  std::string DownloadUri;
  std::string DownloadPath;
  int64_t TotalLength = 0;
  int64_t CurrentLength = 0;
  std::function<void(CallBackStatus, DownloadData&)> Action;
};

class VYQDownloadService : public VYQInstance<VYQDownloadService> {
  friend class VYQInstance<VYQDownloadService>;

 public:
  /// Takes the framework's download component and subscribes the four handlers below to the event
  /// module's download events (again whenever the framework was made anew).
  void InitData() override;

  /// Starts a download of `downloadUri` to the external storage folder `downloadPath` + fileName.
  /// Returns the download's record (null when no download component is bound).
  DownloadData* AddDownload(const std::string& downloadPath, const std::string& fileName,
                            const std::string& downloadUri, fw::UserData userData = {},
                            std::function<void(CallBackStatus, DownloadData&)> action = {});

  void OnDownloadStart(const void* sender, const fw::GameEventArgs& e);
  void OnDownloadUpdate(const void* sender, const fw::GameEventArgs& e);
  void OnDownloadSuccess(const void* sender, const fw::GameEventArgs& e);
  void OnDownloadFailure(const void* sender, const fw::GameEventArgs& e);

  const std::map<int, std::unique_ptr<DownloadData>>& Downloads() const { return mDictionary; }

 private:
  VYQDownloadService() = default;
  void Bind();
  DownloadData* Find(int serial);

  fw::DownloadComponent* mDownloadComponent = nullptr;
  std::map<int, std::unique_ptr<DownloadData>> mDictionary;
  eng::Ref<fw::EventComponent> subscribedTo_;
};
