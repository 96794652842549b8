/*
 * Works out which pack is on offer and fetches its media ahead of time. Init and MarkBought both
 * feed the saved list of bought ids to RefreshCurPack, which sets CurPackId and starts
 * PreloadCurPack. The preload has no queue of its own: it looks for the first missing file,
 * requests it, and scans again from the start when a video arrives. Init also sets the memory
 * flag, which the pack form reads when it opens.
 */
#include "home/vyq_limit_video_pack_service.h"

#include <algorithm>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "engine/device/device.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/video/vyq_video_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "startup/media/vyq_resource_loader_component.h"
#include "ui/images/vyq_image_records.h"

namespace {
constexpr int kCallSuccess = 1;
}

namespace {
// Null means nothing was saved and passes silently. Any other value that is not a list is logged
// but still returned, so callers must test is_array themselves.
nlohmann::ordered_json SavedBought() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  nlohmann::ordered_json saved =
      setting ? setting->GetObjectJson(VYQLimitVideoPackService::kBoughtKey) : nlohmann::ordered_json();
  if (!saved.is_null() && !saved.is_array())
    VYQDebug::LogWarning0(std::string("VYQLimitVideoPackService: '") + VYQLimitVideoPackService::kBoughtKey +
                         "' is not a list; nothing counts as bought");
  return saved;
}

std::vector<int> ReadBought(const nlohmann::ordered_json& saved) {
  std::vector<int> bought;
  if (!saved.is_array()) return bought;
  // A bought id out of range is left out (noted): that pack counts as not bought.
  fw::SavedRecordCheck check(VYQLimitVideoPackService::kBoughtKey);
  for (const auto& v : saved) {
    int id = 0;
    const fw::SavedNumber read = fw::ReadWhole(v, "a bought pack", id, 1);
    if (read == fw::SavedNumber::Taken) bought.push_back(id);
    else if (read == fw::SavedNumber::WrongKind) fw::SavedRecordCheck::Note("a bought pack", fw::SavedValueText(v), "is not a number");
  }
  return bought;
}
}  // namespace

std::vector<int> VYQLimitVideoPackService::BoughtIds() const { return ReadBought(SavedBought()); }

void VYQLimitVideoPackService::Init() {
  // Only a saved list counts: without one (or with a damaged value) the first pack is on offer.
  const nlohmann::ordered_json saved = SavedBought();
  // The two branches differ even when nothing was bought: an empty saved list goes through
  // RefreshCurPack and offers 505, while no list at all offers 501.
  if (saved.is_array()) {
    RefreshCurPack(ReadBought(saved));
  } else {
    CurPackId = PackIds[0];
    PreloadCurPack();
  }
  CheckLowMemory();
}

// Without a settings component nothing is stored, but the offer still moves on for this run,
// because the refresh uses the list in memory.
void VYQLimitVideoPackService::MarkBought(int packId) {
  std::vector<int> bought = BoughtIds();
  bought.push_back(packId);
  if (fw::SettingComponent* setting = VYQGameEntryBase::Setting()) {
    setting->SetObjectJson(kBoughtKey, nlohmann::ordered_json(bought));
    setting->Save();
  }
  RefreshCurPack(bought);
}

// The loop has no break, so later ids overwrite earlier ones. With 501 and 505 bought, CurPackId
// becomes 502, 503 and finally 504. With all five bought it stays -1 and the preload returns at
// once.
void VYQLimitVideoPackService::RefreshCurPack(const std::vector<int>& bought) {
  CurPackId = -1;
  for (int id : PackIds)
    if (std::find(bought.begin(), bought.end(), id) == bought.end()) CurPackId = id;
  PreloadCurPack();
}

// Follows the tables from shop row to reward row, to the first reward with a gid above 10000, to
// its picture list. A missing link ends the preload quietly.
void VYQLimitVideoPackService::PreloadCurPack() {
  if (CurPackId < 1) return;
  const auto* shop = VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(CurPackId);
  if (!shop) return;
  const auto* reward = VYQLogic::DataTables::Row<VYQLogic::VYQRewardInfo>(shop->RewardId());
  if (!reward) return;
  const VYQPropRewardData* pictures = nullptr;
  for (const VYQPropRewardData& entry : reward->Rewards())
    if (entry.gid > 10000) {
      pictures = &entry;
      break;
    }
  if (!pictures) return;
  const auto* list = VYQLogic::DataTables::Row<VYQLogic::VYQImageRewardInfo>(pictures->gid);
  if (!list) return;
  VYQImageService* images = VYQImageService::Instance();
  VYQVideoService* videos = VYQVideoService::Instance();
  for (int pictureId : list->ImageIds()) {
    const auto* row = VYQLogic::DataTables::Row<VYQImageInfo>(pictureId);
    if (!row) continue;
    bool queued = false;
    if (!images->HasDownloadedImage(row, "", true)) {
      images->PreDownloadImage(row, true, row->ImageName, nullptr);
      queued = true;
    }
    if (!videos->HasDownloadedVideo(*row)) {
      // One file at a time: the next missing one follows this one's success.
      videos->DownloadVideo(*row, [this](int status) {
        // A success scans the list afresh: files already there are skipped, so the next missing
        // one is found. CurPackId is read again, so the chain follows an offer that changed
        // meanwhile. Any other status ends the chain until something calls the preload again.
        if (status == kCallSuccess) PreloadCurPack();
      });
      return;
    }
    // A requested picture ends the pass too, so one call starts at most one picture and one video.
    if (queued) return;
  }
}

// Only ever raises the flag, never clears it. The limit is inclusive: 4095 MB counts as low, 4096
// MB does not.
void VYQLimitVideoPackService::CheckLowMemory() {
  if (eng::Device::systemMemorySize() <= kLowMemoryMB) {
    VYQDebug::LogD(">>>>> under 4G");
    IsLowMemory = true;
  }
}
