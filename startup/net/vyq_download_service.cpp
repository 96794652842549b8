#include "startup/net/vyq_download_service.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "core/util/vyq_file_utils.h"
#include "framework/download/download_component.h"
#include "framework/event/event_component.h"
#include "framework/event/framework_events.h"

void VYQDownloadService::InitData() {
  VYQInstance::InitData();
  Bind();
}

void VYQDownloadService::Bind() {
  mDownloadComponent = VYQGameEntryBase::Download();
  fw::EventComponent* events = VYQGameEntryBase::Event();
  if (!events || subscribedTo_.get() == events) return;
  subscribedTo_ = events;
  mDictionary.clear();  // downloads of an earlier framework can no longer report
  events->Subscribe(fw::DownloadStartEventArgs::EventId, fw::EventHandler::Of<&VYQDownloadService::OnDownloadStart>(this));
  events->Subscribe(fw::DownloadUpdateEventArgs::EventId,
                    fw::EventHandler::Of<&VYQDownloadService::OnDownloadUpdate>(this));
  events->Subscribe(fw::DownloadSuccessEventArgs::EventId,
                    fw::EventHandler::Of<&VYQDownloadService::OnDownloadSuccess>(this));
  events->Subscribe(fw::DownloadFailureEventArgs::EventId,
                    fw::EventHandler::Of<&VYQDownloadService::OnDownloadFailure>(this));
}

DownloadData* VYQDownloadService::Find(int serial) {
  auto it = mDictionary.find(serial);
  return it == mDictionary.end() ? nullptr : it->second.get();
}

DownloadData* VYQDownloadService::AddDownload(const std::string& downloadPath, const std::string& fileName,
                                              const std::string& downloadUri, fw::UserData userData,
                                              std::function<void(CallBackStatus, DownloadData&)> action) {
  Bind();
  if (!mDownloadComponent) {
    VYQDebug::LogW0("VYQDownloadService: no download component; {0} is not downloaded", downloadUri);
    return nullptr;
  }
  const std::string path = VYQFileUtils::GetCustomPath(downloadPath) + fileName;
  VYQDebug::Log("path=" + path);
  auto data = std::make_unique<DownloadData>();
  data->DownloadPath = path;
  data->DownloadUri = downloadUri;
  const int serial = mDownloadComponent->AddDownload(path, downloadUri, std::move(userData));
  data->Action = std::move(action);
  data->SerialId = serial;
  DownloadData* raw = data.get();
  mDictionary[serial] = std::move(data);
  return raw;
}

void VYQDownloadService::OnDownloadStart(const void*, const fw::GameEventArgs& e) {
  if (e.Id() != fw::DownloadStartEventArgs::EventId) return;
  const auto& a = static_cast<const fw::DownloadEventArgs&>(e);
  DownloadData* d = Find(a.serialId);
  if (!d) return;
  d->TotalLength = a.currentLength;
  if (d->Action) d->Action(CALL_START, *d);
}

void VYQDownloadService::OnDownloadUpdate(const void*, const fw::GameEventArgs& e) {
  if (e.Id() != fw::DownloadUpdateEventArgs::EventId) return;
  const auto& a = static_cast<const fw::DownloadEventArgs&>(e);
  DownloadData* d = Find(a.serialId);
  if (!d) return;
  d->CurrentLength = a.currentLength;
  if (d->Action) d->Action(CALL_UPDATE, *d);
}

void VYQDownloadService::OnDownloadSuccess(const void*, const fw::GameEventArgs& e) {
  if (e.Id() != fw::DownloadSuccessEventArgs::EventId) return;
  const auto& a = static_cast<const fw::DownloadEventArgs&>(e);
  DownloadData* d = Find(a.serialId);
  if (!d) return;
  d->CurrentLength = a.currentLength;
  if (d->Action) d->Action(CALL_SUCCESS, *d);
  VYQDebug::Log("DownloadSuccess=" + d->DownloadUri);
}

void VYQDownloadService::OnDownloadFailure(const void*, const fw::GameEventArgs& e) {
  if (e.Id() != fw::DownloadFailureEventArgs::EventId) return;
  const auto& a = static_cast<const fw::DownloadEventArgs&>(e);
  DownloadData* d = Find(a.serialId);
  if (!d) return;
  VYQDebug::LogWarning0("Download failure, download serial id '" + std::to_string(a.serialId) + "', download path '" +
                        a.downloadPath + "', download uri '" + a.downloadUri + "', error message '" +
                        a.errorMessage + "'.");
  if (d->Action) d->Action(CALL_FALIED, *d);
}
