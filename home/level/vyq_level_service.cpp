/*
 * Keeps the player's level progress: the current level, its picture, the offered choices and the
 * passed levels, saved as three JSON records. Init loads them once, and a missing or damaged
 * record starts afresh. CreateNextLevelData draws the pictures that fill the choice list, and
 * CommitLevelSelection makes a choice the current picture. Passing that picture moves it to the
 * passed list, raises the level and renumbers the choices. A draw can itself change the mode in
 * the play data, so hasPlayData_ has to be set before drawing.
 */
#include "home/level/vyq_level_service.h"

#include <algorithm>
#include <random>

#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "framework/datatable/data_table_component.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "platform/analytics/vyq_analys_service.h"
#include "play/forms/vyq_game_load_form.h"
#include "progression/player/vyq_player_service.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/forms/ui_extension.h"

// Records read like the engine's JSON reader: missing members keep their defaults.
namespace {
// An explicit null counts as missing. A value of the wrong kind makes get_to throw, which ReadKey
// turns into a damaged record.
template <class T>
void Get(const nlohmann::ordered_json& j, const char* name, T& out) {
  auto it = j.find(name);
  if (it != j.end() && !it->is_null()) it->get_to(out);
}
// A number out of range keeps the default (noted); one of the wrong kind damages the record.
void GetWhole(const nlohmann::ordered_json& j, const char* name, int& out, int min, int max) {
  if (fw::TakeWhole(j, name, out, min, max) == fw::SavedNumber::WrongKind)
    throw std::runtime_error(std::string(name) + " is not a whole number");
}

// Compares the picture only. Level is left out because entries are renumbered while they wait in
// the choice list.
bool SamePicture(const VYQLevelData& a, const VYQLevelData& b) { return a.InfoId == b.InfoId && a.ImageName == b.ImageName; }
}  // namespace

void to_json(nlohmann::ordered_json& j, const VYQLevelList& d) { j = nlohmann::ordered_json{{"List", d.List}}; }
void from_json(const nlohmann::ordered_json& j, VYQLevelList& d) {
  if (!j.is_object()) throw std::runtime_error("not a JSON object");
  // Level entries read leniently field by field; a list entry of the wrong make would stand for a
  // level 0 that was never played, so it damages the whole list.
  if (auto list = j.find("List"); list != j.end() && !list->is_null()) {
    if (!list->is_array()) throw std::runtime_error("List is not a list");
    for (const auto& e : *list) {
      if (!e.is_object()) throw std::runtime_error("a level entry is not an object");
      // A missing member passes, but an explicit null throws here, unlike in Get.
      for (const char* k : {"Level", "InfoId", "StarNum", "IsPass"})
        if (e.contains(k) && !e[k].is_number_integer()) throw std::runtime_error(std::string("a level entry's ") + k + " is not a whole number");
      if (e.contains("ImageName") && !e["ImageName"].is_string()) throw std::runtime_error("a level entry's ImageName is not a text");
    }
  }
  Get(j, "List", d.List);
}

void to_json(nlohmann::ordered_json& j, const VYQLevelPlayData& d) {
  j = nlohmann::ordered_json{{"CurLevel", d.CurLevel},
                             {"MapInfo", d.MapInfo},
                             {"IsSin", d.IsSin},
                             {"IsRefreshed", d.IsRefreshed},
                             {"CurLevelData", d.CurLevelData},
                             {"SkipLevelDatas", d.SkipLevelDatas},
                             {"SkipADLevelDatas", d.SkipADLevelDatas}};
}
void from_json(const nlohmann::ordered_json& j, VYQLevelPlayData& d) {
  if (!j.is_object()) throw std::runtime_error("not a JSON object");
  // A saved 0 lies below the minimum, so the default level stays; a text in its place throws and
  // the whole record is rejected.
  GetWhole(j, "CurLevel", d.CurLevel, 1, VYQLevelData::kMaxLevel);
  GetWhole(j, "MapInfo", d.MapInfo, 1, VYQLevelData::kMaxLevel);
  GetWhole(j, "IsSin", d.IsSin, 0, 1);
  GetWhole(j, "IsRefreshed", d.IsRefreshed, 0, 1);
  Get(j, "CurLevelData", d.CurLevelData);
  Get(j, "SkipLevelDatas", d.SkipLevelDatas);
  Get(j, "SkipADLevelDatas", d.SkipADLevelDatas);
}

void VYQLevelService::Init() {
  if (loaded_) return;
  loaded_ = true;
  LoadData();
}

// Returns true only when the whole record was read. It is built in a local first, so on failure
// out keeps its old value and the caller chooses the fallback.
template <class T>
bool VYQLevelService::ReadKey(const char* key, T& out) {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  const std::string text = setting ? setting->GetString(key, "") : std::string();
  // An unset key and an absent setting component both end here, without an error in the log.
  if (text.empty()) return false;
  // Parsing without exceptions gives a discarded value for bad text, which the object check below
  // then rejects.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
  fw::SavedRecordCheck check(key);
  try {
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    T data;
    j.get_to(data);
    out = std::move(data);
    return true;
  } catch (const std::exception& e) {
    check.Dismiss();
    VYQDebug::Error("VYQLevelService: '" + std::string(key) + "' is damaged (" + e.what() + "); it starts again");
    return false;
  }
}

void VYQLevelService::LoadData() {
  // The choices and the passed levels first: the picture of new play data skips the choices.
  if (!ReadKey(PassDataKey, passList_)) passList_ = VYQLevelList();
  if (!ReadKey(SelectDataKey, selectList_)) selectList_ = VYQLevelList();
  VYQLevelPlayData data;
  if (ReadKey(PlayDataKey, data)) {
    playData_ = std::move(data);
    hasPlayData_ = true;
  } else {
    CreatePlayData();
  }
  VYQAnalysService::Instance()->AddUserProperty("Level_id", playData_.CurLevel, true);
}

void VYQLevelService::CreatePlayData() {
  playData_ = VYQLevelPlayData{};
  // Set before the draw: with the flag still false, a used-up category would make
  // SwitchToSinLevels call LoadData, which would find no record and come back here without end.
  hasPlayData_ = true;
  playData_.CurLevelData = CreateNextLevelData(false);
  SavePlayData();
}

void VYQLevelService::SavePlayData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  // Without loaded play data nothing is written, so a blank record cannot replace the saved one.
  if (!setting || !hasPlayData_) return;
  setting->SetObject(PlayDataKey, playData_);
  setting->Save();
}

void VYQLevelService::SavePassList() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  setting->SetObject(PassDataKey, passList_);
  setting->Save();
}

void VYQLevelService::SaveSelectList() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  setting->SetObject(SelectDataKey, selectList_);
  setting->Save();
  // Runs only after the list was handed to the settings; with no setting component it is not
  // called.
  if (SelectListSaved) SelectListSaved(selectList_.List);
}

// A null row gives a record with its level number but no picture.
VYQLevelData VYQLevelService::MakeLevelData(const VYQImageInfo* row, int level) {
  VYQLevelData d;
  d.Level = level;
  if (row) {
    d.InfoId = row->Id();
    d.ImageName = row->ImageName;
  }
  return d;
}

// Draws a picture for the current level from the plain or the ad category of the current mode. It
// prefers a picture the player does not own yet. The choice list and the current record are left
// for the caller to update and save.
VYQLevelData VYQLevelService::CreateNextLevelData(bool ad) {
  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  if (!tables || !tables->GetDataTable<VYQImageInfo>()) {
    // Without the picture table nothing is used up: no picture, and the mode stays.
    VYQDebug::LogWarning("VYQLevelService: the picture table is not loaded; level " + std::to_string(playData_.CurLevel) +
                         " has no picture");
    return MakeLevelData(nullptr, playData_.CurLevel);
  }
  VYQImageService* images = VYQImageService::Instance();
  const VYQImageInfo* row = nullptr;
  // Runs at most twice. If the LVGPAD pictures are all used up, the first pass switches the mode;
  // the second finds IsSin at 1, draws from LVSINAD and leaves the loop in any case.
  for (;;) {
    if (playData_.IsSin == 1) {
      const std::string category = ad ? "LVSINAD" : "LVSIN";
      row = images->PickUnownedImage(category);
      // There is no further mode to switch to, so once this category is used up a random row of it
      // is offered again.
      if (!row) {
        const auto& rows = images->CategoryRows(category);
        if (!rows.empty()) {
          int i = RandomIndex ? RandomIndex(int(rows.size())) : 0;
          if (!RandomIndex) {
            static std::mt19937 rng{std::random_device{}()};
            i = std::uniform_int_distribution<int>(0, int(rows.size()) - 1)(rng);
          }
          // Guards against a RandomIndex result outside the rows: with 3 rows, 0 to 2 are used as
          // they are and 3 becomes 0.
          if (i < 0 || i >= int(rows.size())) i = 0;
          row = rows[size_t(i)];
        } else {
          VYQDebug::LogWarning("VYQLevelService: the category " + category + " has no picture; the level has none");
        }
      }
      break;
    }
    const std::string category = ad ? "LVGPAD" : "LVGP";
    row = images->PickUnownedImage(category);
    if (row) break;
    if (images->CategoryRows(category).empty()) {
      // A category with no picture at all is not used up: the level has no picture, the mode stays.
      VYQDebug::LogWarning("VYQLevelService: the category " + category + " has no picture; the level has none");
      break;
    }
    // One used-up category, plain or ad, switches the mode for both.
    SwitchToSinLevels();
  }
  VYQLevelData d = MakeLevelData(row, playData_.CurLevel);
  if (row) queued_.push_back(images->GetRemotePath(row, true, row->ImageName, false));
  return d;
}

// ---- level choices ----

void VYQLevelService::EnsureSelectList() {
  // Waiting choices keep their pictures and only take the current level number. That is not saved
  // here; a list loaded later with old numbers is put right by CheckSelectList.
  if (!selectList_.List.empty()) {
    for (auto& d : selectList_.List) d.Level = playData_.CurLevel;
    return;
  }
  // The order matches the cards: two plain pictures for the free places, then two from the ad
  // category for the ad and the VIP place.
  for (bool ad : {false, false, true, true}) selectList_.List.push_back(CreateNextLevelData(ad));
  SaveSelectList();
}

void VYQLevelService::CheckSelectList() {
  for (size_t i = 0; i < selectList_.List.size(); ++i) {
    if (selectList_.List[i].Level == playData_.CurLevel) continue;
    VYQDebug::LogError(">>> 有关卡数据等级和当前等级不符合，位置：" + std::to_string(i) + "，等级：" +
                       std::to_string(selectList_.List[i].Level) + "，当前等级：" + std::to_string(playData_.CurLevel));
    // Renumbers the entire list, so the first mismatch is enough and the loop ends.
    EnsureSelectList();
    return;
  }
  if (selectList_.List.empty()) EnsureSelectList();
}

// Goes by the picture's category, not by its place in the list. A record whose picture has no row
// counts as plain.
bool VYQLevelService::IsAdLevel(const VYQLevelData* record) {
  if (!record) return false;
  const VYQImageInfo* row = record->GetImageInfo();
  return row && (row->Category == "LVGPAD" || row->Category == "LVSINAD");
}

// Makes the choice current and renews part of the list. With plain A and B and ad pictures C and
// D, taking A replaces A, C and D and keeps B; taking C replaces C and D and keeps both A and B.
// The argument must not refer to an entry of the list, since entries are overwritten while later
// ones are still compared with it.
void VYQLevelService::CommitLevelSelection(const VYQLevelData& chosen) {
  if (selectList_.List.empty()) return;
  playData_.CurLevelData = chosen;
  for (size_t i = 0; i < selectList_.List.size(); ++i) {
    VYQLevelData& entry = selectList_.List[i];
    if (entry.InfoId == 0 && entry.Level == 0) continue;
    const bool isAd = IsAdLevel(&entry);
    const bool same = SamePicture(entry, chosen);
    if (!isAd && !same) continue;
    // An ad picture that was passed over is noted before its entry is overwritten, so
    // GetLevelByInfoId can still find its level.
    if (isAd && !same) playData_.SkipADLevelDatas.push_back(entry);
    selectList_.List[i] = CreateNextLevelData(isAd);
  }
  SaveSelectList();
  SavePlayData();
}

void VYQLevelService::RefreshLevelChoice(const VYQLevelData* choice) {
  if (playData_.IsRefreshed == 1) {
    VYQDebug::Log0(">>> Cur level image refreshed!!!");
    return;
  }
  if (!choice) return;
  const VYQLevelData picked = *choice;  // the choice may be an entry of the list replaced below
  const bool isAd = IsAdLevel(&picked);
  (isAd ? playData_.SkipADLevelDatas : playData_.SkipLevelDatas).push_back(picked);
  // Uses up the one swap of this level; reaching or passing on to another level sets it back to 0.
  playData_.IsRefreshed = 1;
  SavePlayData();
  for (auto& entry : selectList_.List) {
    if (!SamePicture(entry, picked)) continue;
    entry = CreateNextLevelData(isAd);
    break;
  }
  SaveSelectList();
  // Sent after the list is updated and saved, so the select form redraws with the new picture.
  VYQNotification::PushNow(this, 2000, "RefreshLevelSelect_");
}

// ---- playing ----

void VYQLevelService::StartLevel(const VYQLevelData* record, bool commit) {
  if (!record) return;
  // The record may point into the choice list or the play data, which the commit overwrites, so
  // the rest works on a copy.
  const VYQLevelData level = *record;
  if (commit) CommitLevelSelection(level);
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) {
    UIExtension::CloseUIForm(ui, 10001);
    UIExtension::CloseUIForm(ui, 11006);
    for (int id : {11010, 11011, 11007, 11029, 11019})
      if (UIExtension::HasUIForm(ui, id)) UIExtension::CloseUIForm(ui, id);
  }
  OpenGameLoad(level, nullptr);
}

// Decides in a fixed order: a VIP level opens its own form even if a picture is already held, then
// a held picture is started, and otherwise the player has to choose. The held picture was
// committed before, hence the false.
void VYQLevelService::PlayCurrent() {
  fw::UIComponent* ui = VYQGameEntryBase::UI();
  if (GetVipLevelIndex() == 0) {
    if (ui) UIExtension::OpenUIForm(ui, kVipLevelFormId);
    return;
  }
  if (HasCurrentLevel()) {
    const VYQLevelData current = playData_.CurLevelData;
    StartLevel(&current, false);
    return;
  }
  if (ui) UIExtension::OpenUIForm(ui, kLevelSelectFormId);
}

bool VYQLevelService::OpenGameLoad(const VYQLevelData& level, std::function<void()> done) {
  pendingLoadLevel_ = level;
  pendingLoadAction_ = std::move(done);
  VYQGameLoadData data;
  // Copied from the member, because the parameter was emptied by the move above.
  data.CallBack = pendingLoadAction_;
  data.LevelData = level;
  return VYQGameLoadForm::OpenGameLoad(data);
}

// Brings the player to a level and returns the record to play. A level below the current one gives
// a replay and leaves the progress alone; the current level keeps or gets its picture; a higher
// one first moves the progress forward. An empty record comes back when a lower level has no
// passed record.
VYQLevelData VYQLevelService::ReachLevel(int level, int mapId) {
  if (!hasPlayData_) Init();
  if (!hasPlayData_) CreatePlayData();
  VYQImageService* images = VYQImageService::Instance();
  auto bindMap = [images, mapId](int pictureId) {
    const auto& maps = images->ImageMapIds();
    if (auto it = maps.find(pictureId); it == maps.end() || it->second != mapId) images->SetImageMapId(pictureId, mapId);
  };
  if (playData_.CurLevel > level) {
    // Passed already: the last record of that level, replayed as the career map replays it.
    const auto& list = passList_.List;
    // Searched from the end, so that the newest record wins if a level was recorded more than
    // once.
    auto it = std::find_if(list.rbegin(), list.rend(), [level](const VYQLevelData& d) { return d.Level == level; });
    if (it == list.rend()) return VYQLevelData();
    VYQLevelData replay = *it;
    replay.StarNum = 0;
    // Marks the copy as a replay, so OnLevelPassed keeps the better star count. The stored record
    // is not changed here.
    replay.IsPass = 1;
    bindMap(replay.InfoId);
    return replay;
  }
  VYQLevelData& cur = playData_.CurLevelData;
  if (playData_.CurLevel < level) {
    playData_.CurLevel = level;
    playData_.IsRefreshed = 0;
    // The map counter stands where a player who got here in order has it.
    playData_.MapInfo = mapId;
    if (!selectList_.List.empty()) {
      for (auto& d : selectList_.List) d.Level = level;
      SaveSelectList();
    }
    VYQAnalysService::Instance()->AddUserProperty("Level_id", level, true);
  }
  // A picture already held moves along to the new level number; a choice is made only when there
  // is none.
  if (cur.Level > 0) {
    cur.Level = level;
  } else {
    EnsureSelectList();
    const auto& choices = selectList_.List;
    // Prefers the first picture outside the ad categories and falls back to the first entry. It is
    // copied because the commit overwrites list entries.
    auto free = std::find_if(choices.begin(), choices.end(), [](const VYQLevelData& d) { return !IsAdLevel(&d); });
    const VYQLevelData chosen = free != choices.end() ? *free : choices.empty() ? CreateNextLevelData(false) : choices.front();
    if (choices.empty()) cur = chosen;
    else CommitLevelSelection(chosen);
  }
  // The picture takes the map, and the counter moves past it, as at the picture's first start.
  bindMap(cur.InfoId);
  // The comparison makes a repeated call harmless to the counter: with map 7 the first call moves
  // it from 7 to 8, and the second finds 8 and leaves it.
  if (playData_.MapInfo == mapId) AdvanceMapInfo();
  SavePlayData();
  return cur;
}

void VYQLevelService::OnLevelPassed(const VYQLevelData& record, int stars) {
  VYQDebug::Log("===关卡id：" + std::to_string(record.Level) + "，星星：" + std::to_string(stars));
  VYQDebug::Log("关卡游戏次数：" + std::to_string(record.IsPass));
  if (!hasPlayData_) CreatePlayData();
  VYQLevelData& cur = playData_.CurLevelData;
  // A first pass, recognised by the picture being the current one. The level check keeps an empty
  // current record from matching.
  if (cur.Level > 0 && SamePicture(cur, record)) {
    cur.StarNum = record.StarNum;
    // Has to come before the reset below, since cur refers to the play data itself.
    passList_.List.push_back(cur);
    SavePassList();
    cur = VYQLevelData();
    playData_.IsRefreshed = 0;
    playData_.CurLevel += 1;
    // After the level was raised, so the waiting choices take the new number.
    EnsureSelectList();
    SavePlayData();
    VYQAnalysService::Instance()->AddUserProperty("Level_id", playData_.CurLevel, true);
    return;
  }
  for (auto& d : passList_.List) {
    if (d.InfoId != record.InfoId || d.Level != record.Level) continue;
    // A replay can only improve the result: 2 stored stars and 1 new one stay 2. For other records
    // the new count replaces the old one.
    d.StarNum = record.IsPass == 1 ? std::max(d.StarNum, stars) : stars;
  }
  EnsureSelectList();
  SavePassList();
  SavePlayData();
}

// Plays a VIP picture. One the player already has is played under its row's level and leaves the
// progress alone; otherwise a new one is drawn and uses up the current level.
void VYQLevelService::StartVipVideoLevel(int pictureId, bool start) {
  VYQImageService* images = VYQImageService::Instance();
  VYQLevelData record;
  bool have = false;
  if (images->HasImageOfType(pictureId, 8)) {
    const VYQImageInfo* row = FindImageInfo(pictureId);
    if (row) {
      record = MakeLevelData(row, row->Level);
      have = true;
    }
  } else {
    const int level = playData_.CurLevel;
    const VYQImageInfo* row = images->PickUnownedImage("VIPVIDEO");
    if (!row) {
      // No VIP picture left: the level number stays and is played as a normal level.
      VYQDebug::LogWarning("VYQLevelService: no VIP video picture is left; level " + std::to_string(level) +
                           " is a normal level");
      EnsureSelectList();
      return;
    }
    record = MakeLevelData(row, level);
    have = true;
    images->AddImageData(row->Id(), false, row->ImageName, true, false, true);
    // The level counts as passed before it is played: at level 10 the record is stored with level
    // 10, then CurLevel becomes 11 and any held picture is dropped.
    passList_.List.push_back(record);
    SavePassList();
    playData_.CurLevelData = VYQLevelData();
    playData_.IsRefreshed = 0;
    playData_.CurLevel += 1;
    SavePlayData();
    VYQNotification::PushNow(this, 2000, "RefreshHomeLevel_");
  }
  EnsureSelectList();
  // The record carries its own level number, so it is right even though CurLevel has moved on, and
  // there is nothing to commit from the choice list.
  if (start && have) StartLevel(&record, false);
  VYQNotification::PushNow(this, 2100, "RefreshPhotoLike_");
}

// Gives 0 for a VIP level and -1 for a normal one. Level 20 can be a VIP level, 21 cannot.
int VYQLevelService::GetVipLevelIndex() const {
  if (!hasPlayData_ || !VYQPlayerService::Instance()->IsSinChannel()) return -1;
  const int level = playData_.CurLevel;
  if (level <= 0 || level % 10 != 0) return -1;
  // A VIP level without a VIP picture left is a normal level.
  if (!const_cast<VYQImageService*>(VYQImageService::Instance())->PickUnownedImage("VIPVIDEO")) return -1;
  return 0;
}

// Looks through the passed levels, then the current picture, then the skipped ones, and returns
// the first match or 0. Pictures that are merely on offer are not searched.
int VYQLevelService::GetLevelByInfoId(int infoId) const {
  for (const VYQLevelData& d : passList_.List)
    if (d.InfoId == infoId) return d.Level;
  if (!hasPlayData_) return 0;
  if (playData_.CurLevelData.InfoId == infoId) return playData_.CurLevelData.Level;
  for (const auto* list : {&playData_.SkipLevelDatas, &playData_.SkipADLevelDatas})
    for (const VYQLevelData& d : *list)
      if (d.InfoId == infoId) return d.Level;
  return 0;
}

void VYQLevelService::SwitchToSinLevels() {
  // Saved data is loaded before the mode changes, and loaded_ is set so that a later Init does not
  // read it again over the change.
  if (!hasPlayData_) {
    loaded_ = true;
    LoadData();
  }
  if (playData_.IsSin == 1) return;
  playData_.IsSin = 1;
  // The skipped pictures belong to the mode being left; afterwards GetLevelByInfoId no longer
  // finds them through these lists.
  playData_.SkipLevelDatas.clear();
  playData_.SkipADLevelDatas.clear();
  SavePlayData();
}

void VYQLevelService::AdvanceMapInfo() {
  playData_.MapInfo += 1;
  // Past the last map the counter goes back to LoopBegin, not to 1: with MaxMapId 100 and
  // LoopBegin 21, 99 becomes 100 and 100 becomes 21.
  if (playData_.MapInfo > MaxMapId) playData_.MapInfo = LoopBegin;
  SavePlayData();
}

void VYQLevelService::ApplyPendingMapInfo() {
  playData_.MapInfo = LoopBegin;
  SavePlayData();
}

// Clears the state in memory only. The saved records stay, and with loaded_ false the next Init
// reads them again.
void VYQLevelService::ResetForTests() {
  playData_ = VYQLevelPlayData{};
  passList_ = VYQLevelList();
  selectList_ = VYQLevelList();
  hasPlayData_ = false;
  loaded_ = false;
  LoopBegin = LoopEnd = MaxMapId = 0;
  pendingLoadLevel_ = VYQLevelData();
  pendingLoadAction_ = nullptr;
  queued_.clear();
  RandomIndex = nullptr;
}
