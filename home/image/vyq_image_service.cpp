/*
 * Keeps the player's picture records, picks pictures the player has not met, builds picture
 * addresses, counts who shows each loaded picture and binds pictures to level maps. Init fills the
 * records and the map pairs from the settings, and later changes are written back there as whole
 * JSON texts. A load is entered as pending, moves to the shown and counted tables when it arrives,
 * and the one-second timer frees it once nobody has held it for long enough. The remote path is
 * the key shared by all of these load tables, so load, cancel and release must be asked with the
 * same row, size and name.
 */
#include "home/image/vyq_image_service.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/entry/vyq_timer.h"
#include "core/log/vyq_debug.h"
#include "engine/assets/asset.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "framework/datatable/data_table_component.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "home/level/vyq_level_service.h"
#include "home/step/vyq_level_step_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "progression/pack/vyq_pack_service.h"
#include "progression/player/vyq_player_service.h"
#include "startup/media/media_address.h"
#include "startup/media/vyq_resource_loader_component.h"

namespace {

// Null when there is no resource loader or it is of another type; each user here checks for that
// and goes on without media.
VYQResourceLoaderComponent* MediaLoader() {
  return dynamic_cast<VYQResourceLoaderComponent*>(VYQGameEntryBase::ResourceLoader());
}

// Names outside this list get no rows and no cache entry, so a mistyped category reads as an empty
// one.
bool IsCachedCategory(const std::string& c) {
  static const char* kNames[] = {"LVGP", "LVGPAD", "LVSIN", "LVSINAD", "DRAW", "DRAWSIN", "STEP", "STEPVIDEO", "VIPVIDEO"};
  for (const char* n : kNames)
    if (c == n) return true;
  return false;
}

// Compares picture names, not row ids, so rows that share a name count as the same picture.
bool SameName(const std::vector<VYQLevelData>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const VYQLevelData& d) { return d.ImageName == name; });
}

}  // namespace

int64_t VYQImageService::Now() const {
  if (NowMillis) return NowMillis();
  using namespace std::chrono;
  // The wall clock rather than a steady one, because these times are saved and read again in later
  // runs.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The flag goes up before the loading, so later calls return at once and cannot read the settings
// over newer records in memory.
void VYQImageService::Init() {
  if (loaded_) return;
  loaded_ = true;
  LoadData();
  // ReleaseIdleImages takes 1 off each waiting picture per call, so this one-second period is what
  // makes kReleaseDelay a number of seconds. Another period would stretch or shorten the wait.
  if (!releaseTimer_) releaseTimer_ = Timer::Register(1.0f, [] { VYQImageService::Instance()->ReleaseIdleImages(); }, {}, true);
  LoadImageMapIds();
}

// ---- picture records ----

void VYQImageService::LoadData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  const std::string home = setting->GetString(HomeImageKey, "");
  if (!home.empty()) {
    // With exceptions switched off, bad text gives a discarded value, which is not an object and
    // so ends in the error branch.
    auto j = nlohmann::ordered_json::parse(home, nullptr, false);
    fw::SavedRecordCheck check(HomeImageKey);
    if (j.is_object()) {
      auto rec = std::make_shared<VYQImageData>();
      from_json(j, *rec);
      homeImage_ = rec;
    } else {
      VYQDebug::Error(std::string("VYQImageService: '") + HomeImageKey + "' is damaged; no home picture");
    }
  }
  const std::string text = setting->GetString(ImageDataKey, "");
  // Without a saved text the lists in memory stay as they are; the clear below is not reached.
  if (text.empty()) return;
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  // On anything but an object both iterators are set to the end, and the check below tests for an
  // object first, so neither is read.
  auto keys = j.is_object() ? j.find("mKeys") : j.end();
  auto values = j.is_object() ? j.find("mValues") : j.end();
  if (!j.is_object() || keys == j.end() || values == j.end() || !keys->is_array() || !values->is_array()) {
    VYQDebug::Error(std::string("VYQImageService: '") + ImageDataKey + "' is damaged; the picture records start empty");
    return;
  }
  // Cleared only after the outer shape has proved readable; text refused above leaves the lists in
  // memory untouched.
  imageLists_.clear();
  fw::SavedRecordCheck check(ImageDataKey);
  // Key i belongs to value i. If the arrays differ in length the surplus is ignored: three types
  // with two lists read as two.
  for (size_t i = 0; i < keys->size() && i < values->size(); ++i) {
    int type = 0;
    const fw::SavedNumber read = fw::ReadWhole((*keys)[i], "a picture type", type);
    if (read == fw::SavedNumber::Refused) continue;  // noted: its list is skipped
    if (read != fw::SavedNumber::Taken) {
      VYQDebug::Error(std::string("VYQImageService: a picture type of '") + ImageDataKey + "' is damaged; its list is skipped");
      continue;
    }
    // The list is made before its content is checked, so a type whose value has no "List" array
    // still gets an empty one.
    auto& list = imageLists_[type];
    const auto& v = (*values)[i];
    auto items = v.is_object() ? v.find("List") : v.end();
    if (items == v.end() || !items->is_array()) continue;
    for (const auto& r : *items) {
      auto rec = std::make_shared<VYQImageData>();
      // A damaged record still takes its place in the list, with default values, so the records
      // after it keep their order.
      if (!r.is_object()) {
        VYQDebug::Error(std::string("VYQImageService: a picture record of '") + ImageDataKey + "' is damaged; it reads as defaults");
      } else {
        try {
          from_json(r, *rec);
        } catch (const std::exception& e) {
          // The exception may have come halfway through the fields, so the half-filled record is
          // replaced as a whole.
          VYQDebug::Error(std::string("VYQImageService: a picture record is damaged (") + e.what() + "); it reads as defaults");
          *rec = VYQImageData();
        }
      }
      list.push_back(rec);
    }
  }
}

// Writes every list anew on each call. Types and lists are pushed in the same pass, which keeps
// the two arrays at equal length and matching by index, as LoadData expects.
void VYQImageService::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  nlohmann::ordered_json keys = nlohmann::ordered_json::array(), values = nlohmann::ordered_json::array();
  for (auto& [type, list] : imageLists_) {
    keys.push_back(type);
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (auto& r : list) {
      nlohmann::ordered_json one;
      to_json(one, *r);
      items.push_back(one);
    }
    // The double braces make a JSON object with the one member "List", because the inner pair
    // starts with a string; the line that builds the saved text relies on the same rule.
    values.push_back(nlohmann::ordered_json{{"List", items}});
  }
  setting->SetString(ImageDataKey, nlohmann::ordered_json{{"mKeys", keys}, {"mValues", values}}.dump());
  setting->Save();
}

void VYQImageService::SaveHomeImage() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  if (homeImage_) {
    nlohmann::ordered_json j;
    to_json(j, *homeImage_);
    setting->SetString(HomeImageKey, j.dump());
  } else {
    setting->SetString(HomeImageKey, "");
  }
  setting->Save();
}

// An empty name accepts any name under that row id, and the earliest record in the list wins. The
// lookup uses find, so asking for an unknown type does not create a list.
std::shared_ptr<VYQImageData> VYQImageService::FindOfType(int type, int infoId, const std::string& name) const {
  auto it = imageLists_.find(type);
  if (it == imageLists_.end()) return nullptr;
  for (auto& r : it->second)
    if (r->InfoId == infoId && (name.empty() || r->ImageName == name)) return r;
  return nullptr;
}

// Changes memory only; the record reaches the settings with the next SaveData. A replaced record
// keeps its position, which matters because SetHomeImage falls back on the last entry of the type
// 1 list.
void VYQImageService::AddRecord(std::shared_ptr<VYQImageData> record) {
  if (!record) return;
  auto& list = imageLists_[record->Type];
  for (auto& r : list)
    if (r->Id == record->Id) {
      r = std::move(record);
      return;
    }
  list.push_back(std::move(record));
}

std::shared_ptr<VYQImageData> VYQImageService::AddImageData(int infoId, bool passed, const std::string& imageName,
                                                            bool save, bool setAsHome, bool notObtained) {
  const VYQImageInfo* row = FindImageInfo(infoId);
  if (!row) {
    VYQDebug::Error("Image info null " + std::to_string(infoId) + "_" + imageName);
    return nullptr;
  }
  const std::string name = imageName.empty() ? row->ImageName : imageName;
  // Row 12 with the name "a" gets the id "12_a", so one row shown under two names has two records.
  const std::string id = std::to_string(row->Id()) + "_" + name;
  const int64_t now = Now();
  auto& list = imageLists_[row->Type];
  std::shared_ptr<VYQImageData> record;
  for (auto& r : list)
    if (r->Id == id) record = r;
  if (record) {
    // The same picture again: it keeps its first times and gains the ones it lacks.
    if (record->GetTime == 0 && !notObtained) record->GetTime = now;
    if (record->PassTime == 0 && passed) record->PassTime = now;
  } else {
    record = std::make_shared<VYQImageData>();
    record->Id = id;
    record->Type = row->Type;
    record->InfoId = row->Id();
    record->ImageName = name;
    // Zero stands for "not yet". Added at 5000 as passed but not obtained, a record holds GetTime
    // 0 and PassTime 5000; added again at 9000 as obtained, it gets GetTime 9000 and keeps
    // PassTime 5000.
    record->GetTime = notObtained ? 0 : now;
    record->PassTime = passed ? now : 0;
    list.push_back(record);
  }
  if (save) SaveData();
  // SetHomeImage writes the home record under its own key, so that part is saved even when the
  // caller passed save as false.
  if (setAsHome) SetHomeImage(record);
  // The event goes out for each call that found its row, also when the picture was already
  // recorded.
  VYQAnalyticsData* d = VYQAnalysService::Instance()->GetEventData();
  d->SetValue("pic_id", name);
  VYQAnalysService::Instance()->TrackEvent("pic_gain");
  return record;
}

// An empty name becomes the row's own here, so FindOfType does not fall into its any-name match
// unless the row's name is empty too.
std::shared_ptr<VYQImageData> VYQImageService::FindImageData(const VYQImageInfo* row, const std::string& name) const {
  if (!row) return nullptr;
  return FindOfType(row->Type, row->Id(), name.empty() ? row->ImageName : name);
}

// A record that is not obtained yet counts as well; only its presence is asked.
bool VYQImageService::HasImageOfType(int infoId, int type) const { return FindOfType(type, infoId, "") != nullptr; }

// Types 2, 3 and 8 only have an existing record stamped, and none is made for them. Other types
// get a record, or the missing times on the one they have; a type 1 picture also becomes the home
// picture while the player has no home background set.
void VYQImageService::OnLevelPassed(const VYQLevelData& level) {
  const VYQImageInfo* row = level.GetImageInfo();
  if (!row) return;
  if (row->Type == 2 || row->Type == 3 || row->Type == 8) {
    MarkImagePassed(level.InfoId, level.ImageName);
    return;
  }
  const bool setAsHome = row->Type == 1 && !VYQPlayerService::Instance()->IsHomeBgSet();
  AddImageData(level.InfoId, true, level.ImageName, true, setAsHome, false);
}

void VYQImageService::MarkImagePassed(int infoId, const std::string& imageName) {
  const VYQImageInfo* row = FindImageInfo(infoId);
  if (!row) {
    VYQDebug::Error("Image info null " + std::to_string(infoId) + "_" + imageName);
    return;
  }
  const std::string name = imageName.empty() ? row->ImageName : imageName;
  auto it = imageLists_.find(row->Type);
  if (it != imageLists_.end()) {
    for (auto& r : it->second) {
      if (r->ImageName != name) continue;
      const int64_t now = Now();
      // A repeated call moves the time forward, unlike AddImageData, which keeps the first one.
      r->PassTime = now;
      if (row->Type == 8) r->GetTime = now;
      SaveData();
      break;
    }
  }
  // Stands outside the search, so the pack counts the pass even without a record. Each call adds
  // one, so call this once per pass.
  if (row->Type == 2) VYQPackService::Instance()->AddPassCount(row->Category);
}

// Without a matching record nothing is saved or pushed. The push comes after the save, so
// listeners find the new time already in place.
void VYQImageService::MarkImageObtained(int infoId, int type) {
  auto r = FindOfType(type, infoId, "");
  if (!r) return;
  r->GetTime = Now();
  SaveData();
  VYQNotification::PushNow(this, 2100, "RefreshPhotoLike_");
}

void VYQImageService::SetHomeImage(std::shared_ptr<VYQImageData> record) {
  if (record) {
    homeImage_ = std::move(record);
  } else {
    // Type 1 holds the level pictures; its last entry is the one appended most recently.
    auto it = imageLists_.find(1);
    if (it != imageLists_.end() && !it->second.empty()) homeImage_ = it->second.back();
  }
  SaveHomeImage();
}

// ---- categories ----

const std::vector<const VYQImageInfo*>& VYQImageService::CategoryRows(const std::string& category) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::vector<const VYQImageInfo*> kNone;
  if (!IsCachedCategory(category)) return kNone;
  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  auto* table = tables ? tables->GetDataTable<VYQImageInfo>() : nullptr;
  if (!table) return kNone;  // not cached: the table may still arrive
  // The rows are kept for the run; a table loaded anew (another run of the tables) starts afresh.
  if (table != cachedTable_ || int(table->Count()) != cachedRows_) {
    // The cached pointers lead into the old table's rows, so they must go before anything reads
    // them again. Rows or list references a caller kept from before are no longer valid either.
    categories_.clear();
    cachedTable_ = table;
    cachedRows_ = int(table->Count());
  }
  auto it = categories_.find(category);
  if (it != categories_.end()) return it->second;
  std::vector<const VYQImageInfo*> rows;
  for (const auto& row : *table)
    if (row.Category == category) rows.push_back(&row);
  // An empty result is stored too, so a category without rows is searched once per table. The map
  // keeps its entries in place, so adding another category does not move this list.
  return categories_[category] = std::move(rows);
}

const VYQImageInfo* VYQImageService::PickUnownedImage(const std::string& category) {
  const auto& rows = CategoryRows(category);
  // A known category without rows goes on: the loop does nothing and the skipped choices are
  // tried.
  if (rows.empty() && !IsCachedCategory(category)) return nullptr;
  VYQLevelService* levels = VYQLevelService::Instance();
  const bool has = levels->HasPlayData();
  const VYQLevelPlayData& play = levels->PlayData();
  const bool freeCat = category == "LVGP" || category == "LVSIN";
  const bool adCat = category == "LVGPAD" || category == "LVSINAD";
  // The first row in table order that passes every test wins. The skip lists apply to their own
  // categories and the offer checks to their own types.
  for (const VYQImageInfo* row : rows) {
    if (has && freeCat && SameName(play.SkipLevelDatas, row->ImageName)) continue;
    if (has && adCat && SameName(play.SkipADLevelDatas, row->ImageName)) continue;
    if (row->Type == 1 && SameName(levels->SelectList().List, row->ImageName)) continue;
    if (row->Type == 5 && VYQLevelStepService::Instance()->Shows(row->ImageName)) continue;
    if (row->Type == 7 && VYQLevelStepVideoService::Instance()->Shows(row->ImageName)) continue;
    // The current level is compared by row id, while the tests around it compare names.
    if (has && play.CurLevelData.InfoId == row->Id()) continue;
    auto list = imageLists_.find(row->Type);
    // A record of any state rules the row out, also one that is neither obtained nor passed.
    if (list == imageLists_.end() || std::none_of(list->second.begin(), list->second.end(), [&](const auto& r) {
          return r->ImageName == row->ImageName;
        }))
      return row;
  }
  // Say LVGP has rows A, B and C: A is recorded, B was skipped and C is being played. The loop
  // finds nothing, and this gives back B and takes it off the skip list, so later calls can meet B
  // in the loop again.
  return TakeSkippedImage(category);
}

// Only the four level categories have a skip list; others return null here. The entry is removed
// from the play data in memory, and this method does not save that.
const VYQImageInfo* VYQImageService::TakeSkippedImage(const std::string& category) {
  VYQLevelService* levels = VYQLevelService::Instance();
  if (!levels->HasPlayData()) return nullptr;
  std::vector<VYQLevelData>* list = nullptr;
  if (category == "LVGP" || category == "LVSIN") list = &levels->PlayData().SkipLevelDatas;
  else if (category == "LVGPAD" || category == "LVSINAD") list = &levels->PlayData().SkipADLevelDatas;
  if (!list || list->empty()) return nullptr;
  // Copied, since the erase on the next line destroys the entry it came from.
  const std::string name = list->front().ImageName;
  list->erase(list->begin());
  for (const VYQImageInfo* row : CategoryRows(category))
    if (row->ImageName == name) return row;
  return nullptr;
}

// With row ids 10, 11 and 12, id 10 gives 3 - 0 - 1 = 2 and id 12 gives 0, while id 0 or an
// unknown 99 gives all 3.
int VYQImageService::CountImagesAfter(const std::string& category, int id) {
  if (!IsCachedCategory(category)) return 0;
  const auto& rows = CategoryRows(category);
  if (id >= 1)
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->Id() == id) return int(rows.size() - i - 1);
  return int(rows.size());
}

// ---- paths ----

std::string VYQImageService::GetNameDigest(const std::string& text) { return MediaAddress::NameDigest(text); }

// The result doubles as the key of the load tables, so the resource address must also be the same
// at load and at release for the two to meet.
std::string VYQImageService::GetRemotePath(const VYQImageInfo* row, bool isSmall, const std::string& imageName, bool video) {
  if (!row) return "";
  const std::string name = imageName.empty() ? row->ImageName : imageName;
  return VYQPlayerService::Instance()->GetResourceUrl() + MediaAddress::ServerPath(row->Category, isSmall, name, video);
}

// The name is used as given, with no fallback to the row's own, so callers fill in an empty one
// first, as HasDownloadedImage does.
std::string VYQImageService::GetLocalTexturePath(const VYQImageInfo* row, const std::string& name, bool isSmall) {
  if (!row) {
    VYQDebug::Error("Image info null ");
    return "";
  }
  std::string path = "Assets/" + MediaAddress::ShippedPicture(row->Category, isSmall, name);
  VYQDebug::Log(">>>> image " + path);
  return path;
}

bool VYQImageService::HasDownloadedImage(const VYQImageInfo* row, const std::string& imageName, bool isSmall) {
  if (!row) {
    VYQDebug::Error(">>>> image info null");
    return false;
  }
  // A shipped picture is on the device from the start; fetching it would only fail offline.
  if (row->IsLocal == 1)
    return eng::Assets::Exists(GetLocalTexturePath(row, imageName.empty() ? row->ImageName : imageName, isSmall));
  VYQResourceLoaderComponent* loader = MediaLoader();
  // Small and large versions have different addresses, so having one says nothing about the other.
  return loader && loader->HasDownImage(GetRemotePath(row, isSmall, imageName, false));
}

void VYQImageService::PreDownloadImage(const VYQImageInfo* row, bool isSmall, const std::string& imageName,
                                       std::function<void(int status, const std::string& path)> callback) {
  const std::string path = GetRemotePath(row, isSmall, imageName, false);
  VYQResourceLoaderComponent* loader = MediaLoader();
  // Settled without a download: a shipped picture succeeds, a missing row or loader fails. The
  // answer goes through a delayed call instead of being made in place, and holds copies because
  // this method has returned by then.
  if (!row || row->IsLocal == 1 || !loader) {
    const int status = row && row->IsLocal == 1 ? CALL_SUCCESS : CALL_FALIED;
    if (callback) eng::Tweens::DelayedCall(0, [callback, status, path] { callback(status, path); });
    return;
  }
  loader->PreDownload(path, ResType::Image, [callback](int status, const std::string& url, VYQResourceLoaderCacheData*) {
    // Any loader status other than success is passed on as CALL_FALIED, so callers have two cases
    // to handle.
    if (callback) callback(status == CALL_SUCCESS ? CALL_SUCCESS : CALL_FALIED, url);
  });
}

// ---- loads and the load cache ----

std::string VYQImageService::GetMarkName(const std::string& path) {
  // FNV-1a: stable across runs too.
  uint32_t h = 2166136261u;
  // The product is meant to wrap at 32 bits, and unsigned char keeps bytes above 127 from turning
  // negative. The text "a" gives 3826002220.
  for (unsigned char c : path) h = (h ^ c) * 16777619u;
  return std::to_string(h);
}

void VYQImageService::LoadImageInto(eng::Image* image, const VYQImageInfo* row, bool isSmall, const std::string& name,
                                    std::function<void(int, const std::string&)> callback) {
  if (!row) {
    VYQDebug::Error("Image info null ");
    return;
  }
  const std::string path = GetRemotePath(row, isSmall, name, false);
  VYQResourceLoaderComponent* loader = MediaLoader();
  if (!loader) {
    VYQDebug::LogWarning0("VYQImageService: no media loader for " + path);
    if (callback) eng::Tweens::DelayedCall(0, [callback, path] { callback(CALL_FALIED, path); });
    return;
  }
  // Several images may wait for the same path at once; the id lets each arrival claim its own
  // entry.
  const int id = ++nextLoad_;
  // Must come before LoadImage: a picture already in memory is answered at once, and without its
  // entry that answer would be taken for a cancelled load.
  pending_.emplace(path, id);
  // Serves only as a map key; the callback does not reach through it to the image.
  const eng::Image* key = image;
  loader->LoadImage(GetMarkName(path), image, path, false,
                    [this, key, path, id, callback](int status, const std::string&, VYQResourceLoaderCacheData*) {
                      if (!TakePending(path, id)) {
                        // Cancelled once its download had started: the loader still bound the
                        // picture to the image on arrival. A binding nobody here holds would keep
                        // the picture cached for good; one beside holders goes with their release.
                        if (status == CALL_SUCCESS && !loadCacheData_.count(path))
                          if (VYQResourceLoaderComponent* media = MediaLoader()) media->UnspawnCacheData(GetMarkName(path));
                        return;
                      }
                      if (status == CALL_SUCCESS) {
                        // One hold per image: an image loading the picture it shows again holds it once.
                        auto shown = shownBy_.find(key);
                        // An image showing A that loads B drops A's count from 1 to 0 and holds B
                        // once; loading B again changes nothing. A failed load leaves the old hold
                        // in place.
                        if (shown == shownBy_.end() || shown->second != path) {
                          // Goes before the assignment below, which overwrites the old path this
                          // still needs.
                          if (shown != shownBy_.end()) DropImageReference(shown->second);
                          shownBy_[key] = path;
                          RetainImage(path);
                        }
                      }
                      // Called last, so a callback that releases the picture finds the hold
                      // already counted.
                      if (callback) callback(status, path);
                    });
}

// Claims one load; false means it was cancelled in the meantime. The loop ends right after the
// erase, as the iterator is no longer usable.
bool VYQImageService::TakePending(const std::string& path, int id) {
  auto [from, to] = pending_.equal_range(path);
  for (auto it = from; it != to; ++it)
    if (it->second == id) {
      pending_.erase(it);
      return true;
    }
  return false;
}

// Cancels by path, not by image: every image still waiting for this picture loses its load.
void VYQImageService::CancelImageLoad(const VYQImageInfo* row, bool isSmall, const std::string& name) {
  if (!row) return;
  const std::string path = GetRemotePath(row, isSmall, name, false);
  // Erased before the loader is told, so an answer that still comes is recognised as cancelled.
  pending_.erase(path);
  if (VYQResourceLoaderComponent* loader = MediaLoader()) loader->CancelLoad(path);
}

void VYQImageService::ReleaseLoadedImage(const VYQImageInfo* row, bool isSmall, const std::string& name) {
  if (!row) return;
  const std::string path = GetRemotePath(row, isSmall, name, false);
  if (!loadCacheData_.count(path)) return;
  // Forget one image that showed it, so its next load counts again.
  for (auto it = shownBy_.begin(); it != shownBy_.end(); ++it)
    if (it->second == path) {
      shownBy_.erase(it);
      break;
    }
  // Lowers the count even when no image was found above, which covers a hold taken through
  // RetainImage alone.
  DropImageReference(path);
}

// The first hold creates the entry. A picture that was counting down is taken back, and its time
// starts in full again when it is next let go.
void VYQImageService::RetainImage(const std::string& path) {
  VYQLoadCacheData& e = loadCacheData_[path];
  e.Path = path;
  e.Interval = 0;
  ++e.Count;
}

void VYQImageService::DropImageReference(const std::string& path) {
  auto it = loadCacheData_.find(path);
  if (it == loadCacheData_.end() || it->second.Count <= 0) return;  // never below nobody
  if (--it->second.Count != 0) return;
  it->second.Interval = kReleaseDelay;
  // A bounded number wait: the one with the least time left was let go longest ago.
  int idle = 0;
  std::string oldest;
  // Starts at 31, above the 30 a picture has when just let go, so even that one can be chosen. On
  // equal times the first path in map order wins.
  float least = kReleaseDelay + 1;
  for (const auto& [p, e] : loadCacheData_) {
    if (e.Count > 0) continue;
    ++idle;
    if (e.Interval < least) {
      least = e.Interval;
      oldest = p;
    }
  }
  // One release per drop is enough, since a drop adds one waiting picture at most: the 25th sends
  // the oldest away and 24 remain.
  if (idle > kMaxIdleImages && !oldest.empty()) ReleaseImageNow(oldest);
}

void VYQImageService::ReleaseIdleImages() {
  // Collected first and released afterwards, because ReleaseImageNow erases from the map this loop
  // walks over.
  std::vector<std::string> drop;
  for (auto& [path, e] : loadCacheData_) {
    if (e.Count > 0) continue;
    // From 30 the value reaches 0 on the 30th tick, and the picture goes on that same tick.
    e.Interval -= 1;
    if (e.Interval > 0) continue;
    drop.push_back(path);
  }
  for (const std::string& path : drop) ReleaseImageNow(path);
}

void VYQImageService::ReleaseImageNow(const std::string& path) {
  // The same mark LoadImageInto gave the loader, so the unspawn below reaches the binding made
  // there.
  const std::string mark = GetMarkName(path);
  // Its count-down here was the wait: the loader's own (a minute, past its capacity) would keep every
  // picture a long scroll passed.
  if (VYQResourceLoaderComponent* loader = MediaLoader()) {
    loader->UnspawnCacheData(mark);
    loader->ReleaseIfUnbound(path);
  }
  released_.push_back(mark);
  VYQDebug::Log(">>> Release path : " + path, "FFCC00", {});
  // Last, and by a path the callers hold as their own copy; a reference to the map's own key would
  // die with the entry. The entry goes even when there is no loader.
  loadCacheData_.erase(path);
}

// ---- maps ----

void VYQImageService::LoadImageMapIds() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  std::string text = setting ? setting->GetString(ImageMapKey, "") : std::string();
  if (text.empty()) return;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    VYQDebug::Error("VYQImageService: '" + std::string(ImageMapKey) + "' is damaged; pictures get new maps");
    return;
  }
  // A pair that is not a picture id and a map id is left out (the picture gets a new map); the
  // pairs are named in one line.
  fw::SavedRecordCheck check(ImageMapKey);
  for (auto& [key, value] : j.items()) {
    // Receives how many characters stoi read. The key "12x" yields 12 with 2 of 3 characters used,
    // so it is rejected instead of passing as picture 12.
    size_t used = 0;
    int id = 0;
    try {
      id = std::stoi(key, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    int map = 0;
    const fw::SavedNumber read =
        used == key.size() && used > 0 ? fw::ReadWhole(value, "'" + key + "'", map, 1, VYQLevelData::kMaxLevel)
                                       : fw::SavedNumber::WrongKind;
    // A Refused value was already noted by ReadWhole, so only the other failures are noted below.
    if (read == fw::SavedNumber::Taken) imageMapIds_[id] = map;
    else if (read != fw::SavedNumber::Refused)
      fw::SavedRecordCheck::Note("'" + key + "'", fw::SavedValueText(value), "is not a picture and its map");
  }
}

void VYQImageService::SaveImageMapIds() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // JSON object keys are text, hence the conversion; LoadImageMapIds turns them back into numbers.
  for (auto& [picture, map] : imageMapIds_) j[std::to_string(picture)] = map;
  setting->SetString(ImageMapKey, j.dump());
  setting->Save();
}

// Without save nothing changes, so another picture asked next may be given the same map. With save
// the picture keeps its map on later calls.
int VYQImageService::GetMapIdForLevel(int pictureId, bool save) {
  auto it = imageMapIds_.find(pictureId);
  if (it != imageMapIds_.end()) {
    VYQDebug::LogD("VYQImageService: picture {0} plays map {1}", pictureId, it->second);
    return it->second;
  }
  VYQLevelService* levels = VYQLevelService::Instance();
  // Taken as a copy before AdvanceMapInfo moves the level service on, so the picture is bound to
  // the map current at the call.
  int map = levels->PlayData().MapInfo;
  VYQDebug::LogD("VYQImageService: picture {0} has no map; takes map {1} (save {2})", pictureId, map, save);
  if (save) {
    levels->AdvanceMapInfo();
    SetImageMapId(pictureId, map);
  }
  return map;
}

void VYQImageService::SetImageMapId(int pictureId, int mapId) {
  // A map past the last one has no row to play: the picture takes the loop's first map, and the loop
  // itself stays where the tables put it.
  const VYQLevelService* levels = VYQLevelService::Instance();
  // The last map itself is still playable. With a last map of 500 and a loop start of 100, map 500
  // stays and 501 becomes 100.
  if (mapId > levels->MaxMapId) {
    VYQDebug::LogD("VYQImageService: map {0} is past the last map {1}; picture {2} takes the loop start {3}", mapId,
                   levels->MaxMapId, pictureId, levels->LoopBegin);
    mapId = levels->LoopBegin;
  }
  imageMapIds_[pictureId] = mapId;
  VYQDebug::LogD("VYQImageService: picture {0} bound to map {1}", pictureId, mapId);
  // Each binding is written at once, and the whole table goes with it.
  SaveImageMapIds();
}

// Clears memory only and leaves the saved texts, so the next Init reads them again.
void VYQImageService::ResetForTests() {
  imageMapIds_.clear();
  loaded_ = false;
  imageLists_.clear();
  homeImage_.reset();
  categories_.clear();
  cachedTable_ = nullptr;
  cachedRows_ = 0;
  loadCacheData_.clear();
  shownBy_.clear();
  // The load counter is not set back, so a late answer from before the reset cannot match the id
  // of a newer load.
  pending_.clear();
  released_.clear();
  // Cancelled before the pointer is dropped, since the pointer is what Cancel needs; once it is
  // empty, Init registers a new timer.
  if (releaseTimer_) Timer::Cancel(releaseTimer_);
  releaseTimer_.reset();
  NowMillis = nullptr;
}
