/*
 * Drives a level from preparation to its end. A layout is preloaded and validated, PrepareLevel or
 * PrepareMapLevel picks the map row and sets the clock, and StartGame asks for the board that
 * RestartGame and QuitGame hide again. Status changes go through RequestGameStatus, which filters
 * them, or straight through SetGameStatus, which runs the entry steps and then tells the in-game
 * form. Delayed bomb losses, a win parked during a loss and the counted-win flag outlive single
 * calls, so starting, restarting, reviving and quitting each clear the ones that could leak into
 * the next board.
 */
#include "play/level/vyq_jgame_service.h"

#include <algorithm>
#include <climits>

#include "core/config/vyq_asset_utility.h"
#include "core/config/vyq_common_service.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/entry/vyq_timer.h"
#include "core/log/vyq_debug.h"
#include "engine/prefab/prefab.h"
#include "engine/runtime/engine.h"
#include "framework/base/asset_loader.h"
#include "framework/entity/entity_component.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "framework/ui/ui_component.h"
#include "home/image/vyq_image_service.h"
#include "home/level/vyq_level_service.h"
#include "platform/analytics/vyq_analytics_base.h"
#include "play/board/vyq_board_pieces.h"
#include "play/board/vyq_drag_handler.h"
#include "play/forms/vyq_game_form.h"
#include "play/level/play_fx.h"
#include "play/level/play_sounds.h"
#include "play/level/vyq_game_service.h"
#include "play/level/level_layout.h"
#include "play/board/vyq_map_entity.h"
#include "play/board/vyq_win_effect_entity.h"
#include "progression/player/vyq_player_service.h"
#include "progression/props/vyq_props_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_level_tables.h"
#include "ui/forms/ui_entity.h"
#include "ui/forms/ui_extension.h"

using VYQLogic::VYQEntityInfo;
using VYQLogic::VYQGameElementInfo;
using VYQLogic::VYQMapLevelInfo;

// ---- saved record ------------------------------------------------------------------------------

void to_json(nlohmann::ordered_json& j, const VYQJGameData& d) {
  // These keys have to match the ones from_json reads, because at() throws for a missing key and
  // LoadGameData then replaces the whole record.
  j = nlohmann::ordered_json::object();
  j["mIsGuide"] = d.mIsGuide;
  j["mLoopLevelsList"] = d.mLoopLevelsList;
  j["mLastLoopLevel"] = d.mLastLoopLevel;
  j["mElementGuides"] = d.mElementGuides;
}

// Fills d member by member, so a throw halfway leaves it partly read; the caller has to discard it
// then, as LoadGameData does.
void from_json(const nlohmann::ordered_json& j, VYQJGameData& d) {
  if (!j.is_object()) throw std::runtime_error("not an object");
  d.mIsGuide = j.at("mIsGuide").get<bool>();
  // Numbers out of range keep their defaults (list entries are left out), noted by the check.
  if (!fw::ReadWholeList(j.at("mLoopLevelsList"), "a loop level", d.mLoopLevelsList, 1, VYQLevelData::kMaxLevel))
    throw std::runtime_error("mLoopLevelsList is not a list of levels");
  if (fw::ReadWhole(j.at("mLastLoopLevel"), "mLastLoopLevel", d.mLastLoopLevel, 0, VYQLevelData::kMaxLevel) ==
      fw::SavedNumber::WrongKind)
    throw std::runtime_error("mLastLoopLevel is not a whole number");
  if (!fw::ReadWholeList(j.at("mElementGuides"), "an element guide", d.mElementGuides))
    throw std::runtime_error("mElementGuides is not a list of element types");
}

namespace {

fw::EntityComponent* Entities() { return VYQGameEntryBase::Entity(); }

void EnsureEntityGroup(fw::EntityComponent* entities, const std::string& name) {
  if (!entities || entities->HasEntityGroup(name)) return;
  entities->AddEntityGroup(name);
  // A played board is changed for good (removed blocks stay off), so no board is shown twice.
  if (name == "Game") entities->SetInstanceCapacity(name, 0);
}

}  // namespace

// ---- start-up ----------------------------------------------------------------------------------

void VYQJGameService::InitData() {
  VYQInstance::InitData();
  if (eng::Engine* e = eng::Engine::Current()) e->set_targetFrameRate(60);
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  mWinCount = settings ? settings->GetInt(GameStartCountKey, 0, 0, INT_MAX) : 0;
  mPreloaded.clear();
  ReloadCatalogues();
  LoadGameData();
  LoadCommonValues();
}

// The catalogues store pointers to the tables' rows, not copies, so they have to be read again
// whenever those rows are replaced.
void VYQJGameService::ReloadCatalogues() {
  mMapLevels.clear();
  mElements.clear();
  int lastId = 0;
  if (auto* maps = VYQLogic::DataTables::Table<VYQMapLevelInfo>())
    for (const VYQMapLevelInfo& row : *maps) {
      mMapLevels[row.Id()] = &row;
      // Ends as the id of the last row iterated, not the largest one: MaxMapId is the highest map
      // id as long as the table runs in ascending order.
      lastId = row.Id();
    }
  if (auto* elements = VYQLogic::DataTables::Table<VYQGameElementInfo>())
    for (const VYQGameElementInfo& row : *elements) mElements.push_back(&row);
  auto* common = VYQCommonService::Instance();
  auto* levels = VYQLevelService::Instance();
  // Without the key the current bound stays. Both bounds are then copied to the level service, so
  // the two services agree on the loop range.
  if (common->HasKey("Loop1_Begin")) mLoopBegin = common->GetValue<int>("Loop1_Begin", mLoopBegin);
  if (common->HasKey("Loop1_End")) mLoopEnd = common->GetValue<int>("Loop1_End", mLoopEnd);
  levels->LoopBegin = mLoopBegin;
  levels->LoopEnd = mLoopEnd;
  levels->MaxMapId = lastId;
}

void VYQJGameService::EnsureCatalogues() {
  // A catalogue read before the data tables were (a service made early in a start) is empty; a
  // lookup then would take every map id for one without a row and move the player's map counter.
  if (mMapLevels.empty()) ReloadCatalogues();
}

void VYQJGameService::LoadGameData() {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  // Defaults go in first, so a run without a settings component still has a usable record, and a
  // first start writes those defaults out.
  mGameData = VYQJGameData();
  if (!settings) return;
  if (!settings->HasSetting(GameDataKey)) {
    SaveGameData();
    return;
  }
  // A damaged record starts afresh instead of failing at every start.
  const std::string text = settings->GetString(GameDataKey);
  // With exceptions switched off, a text that is not JSON comes back as a discarded value; the
  // throw below sends it down the same recovery path as a record with bad members.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
  fw::SavedRecordCheck check(GameDataKey);
  try {
    if (j.is_discarded()) throw std::runtime_error("not JSON");
    from_json(j, mGameData);
  } catch (const std::exception& e) {
    check.Dismiss();
    VYQDebug::Error(std::string("Saved level record \"") + GameDataKey + "\" is damaged (" + e.what() +
                    "); starting a new one");
    // from_json may have set some members before it threw, so the record is replaced whole rather
    // than kept half read.
    mGameData = VYQJGameData();
    SaveGameData();
  }
}

void VYQJGameService::LoadCommonValues() {
  auto* common = VYQCommonService::Instance();
  if (common->HasKey("Game_Star")) {
    const std::string text = common->GetValue<std::string>("Game_Star", "");
    const size_t comma = text.find(',');
    // The text is "low,high": "0.2,0.6" gives 0.2 and 0.6. Without a comma, substr(0, npos) takes
    // the whole text as the low value and the high one becomes 0.
    mStarLow = VYQCommonService::ParseFloat(text.substr(0, comma));
    mStarHigh = comma == std::string::npos ? 0.0f : VYQCommonService::ParseFloat(text.substr(comma + 1));
  }
  if (common->HasKey("Bomb_TimerExplosion")) mBombTime = common->GetValue<float>("Bomb_TimerExplosion", 0.0f);
}

void VYQJGameService::SaveGameData() {
  fw::SettingComponent* settings = VYQGameEntryBase::Setting();
  if (!settings) return;
  settings->SetObject(GameDataKey, mGameData);
  settings->Save();
}

void VYQJGameService::ResetForTests() {
  // The defaults are put back before InitData runs, because the loop bounds, star thresholds and
  // bomb time are overwritten only when their keys exist; values from an earlier run would
  // otherwise survive.
  mStatus = mPrevStatus = mPendingStatus = GameEnumStatus::None;
  mBoardEntityId = 0;
  mTimeLeft = mLevelTime = mStartTime = 0;
  mPopupOpen = false;
  mWinCounted = false;
  CancelBombLoss();
  mMapLevel = nullptr;
  mMaterial.reset();
  mStarLow = 0.2f;
  mStarHigh = 0.6f;
  mBombTime = 30;
  mLoopBegin = 20;
  mLoopEnd = 330;
  mPreloaded.clear();
  mRejected.clear();
  InitData();
}

// ---- status ------------------------------------------------------------------------------------

void VYQJGameService::RequestGameStatus(GameEnumStatus s, const fw::UserData& userData) {
  // Asking for the status already in force does nothing, so its entry steps do not run a second
  // time. SetGameStatus has no such check.
  if (s == mStatus) return;
  switch (s) {
    case GameEnumStatus::GamePause:
      // A finished level cannot be paused: the pause would hide the won or lost status from the
      // checks that depend on it.
      if (mStatus != GameEnumStatus::GameWin && mStatus != GameEnumStatus::GameLose) SetGameStatus(s, userData);
      return;
    case GameEnumStatus::GameLose:
      if (mStatus != GameEnumStatus::GameWin) SetGameStatus(s, userData);
      return;
    case GameEnumStatus::GameWin:
      // A win that arrives after the loss is parked instead of dropped. If the last block leaves
      // just after a bomb loss, the player sees the loss first, and Revive then turns the parked
      // win into a real one.
      if (mStatus == GameEnumStatus::GameLose) {
        mPendingStatus = GameEnumStatus::GameWin;
        return;
      }
      SetGameStatus(s, userData);
      return;
    // None, GameReady and GamePlaying pass without a guard, even from a won or lost level.
    default:
      SetGameStatus(s, userData);
  }
}

// Unguarded: the entry steps run even if s is already the status. mPrevStatus has to be stored
// before mStatus is overwritten, since the GamePlaying step uses it to tell a first play from a
// resume.
void VYQJGameService::SetGameStatus(GameEnumStatus s, const fw::UserData& userData) {
  mPrevStatus = mStatus;
  mStatus = s;
  switch (s) {
    // Drops a win parked on an earlier board, so that a later Revive cannot award it to this one.
    case GameEnumStatus::GameReady: mPendingStatus = GameEnumStatus::None; break;
    case GameEnumStatus::GamePlaying:
      // The entry prop is spent on the first play only; a player without one plays all the same.
      if (mPrevStatus == GameEnumStatus::GameReady) VYQPropsService::Instance()->TryUseProp(LevelProps::Entry, 1);
      break;
    case GameEnumStatus::GamePause:
      // A pause ends the drag under way: nothing keeps following a finger while paused.
      VYQDragHandler::ReleaseActive();
      break;
    case GameEnumStatus::GameWin:
      mPendingStatus = GameEnumStatus::None;
      ShowGameSuccess();
      break;
    case GameEnumStatus::GameLose: ShowGameOver(userData); break;
    default: break;
  }
  // The form is told last, when the status and the entry steps are in place and can be read back
  // from the service.
  if (VYQGameForm* form = VYQGameForm::Current()) form->OnGameStatusChanged(s);
}

void VYQJGameService::ShowGameSuccess() {
  // A pause closed after the win puts GameWin back; the level was won once, and counts once.
  if (mWinCounted) {
    mStatus = GameEnumStatus::GameWin;
    return;
  }
  // Set before "Game_End" goes out, so a listener that causes GameWin to be set again meets the
  // early return above. StartGame, RestartGame and QuitGame clear it for the next board.
  mWinCounted = true;
  mGameData.SetIsGuide(false);
  SaveGameData();
  mStatus = GameEnumStatus::GameWin;
  PlayFx::PlaySound(PlaySounds::kWinSound);
  VYQNotification::Push(this, kGameChannel, "Game_End", true);
  // At INT_MAX the count stays put, as one more increment would be signed overflow, which is
  // undefined.
  if (mWinCount < INT_MAX) ++mWinCount;
  if (fw::SettingComponent* settings = VYQGameEntryBase::Setting()) settings->SetInt(GameStartCountKey, mWinCount);
}

void VYQJGameService::ShowGameOver(const fw::UserData& userData) {
  mStatus = GameEnumStatus::GameLose;
  // The reason for the loss travels in the user data; a loss that carries none is recorded as
  // None. The same user data goes on to the form opened below, so both see one reason.
  const auto* type = userData.Get<GameRestartType>();
  mLastLoseType = type ? *type : GameRestartType::None;
  PlayFx::PlaySound(PlaySounds::kLoseSound);
  if (fw::UIComponent* ui = VYQGameEntryBase::UI()) UIExtension::OpenUIForm(ui, 12013, userData);
  VYQNotification::Push(this, kGameChannel, "Game_End", false);
}

// Ends a loss or a pause by writing mStatus directly: mPrevStatus stays, the GamePlaying entry
// step is skipped and the form gets no status call for the resume. While the level is already
// playing the call is ignored.
void VYQJGameService::Revive(GameRestartType type) {
  if (mStatus == GameEnumStatus::GamePlaying) return;
  // A second bomb may still be waiting to report its loss; left alone, it would end the level
  // again moments after the revive.
  CancelBombLoss();
  switch (type) {
    case GameRestartType::Rivive:
      // Only this kind of revive touches the clock. The time left is set to 60, not raised by 60,
      // and the level time used for the bar stays as it was.
      mTimeLeft = 60;
      if (VYQGameForm* form = VYQGameForm::Current()) form->UpdateTimeBar(60, mLevelTime);
      break;
    case GameRestartType::DoorCloseLose: VYQNotification::Push(this, kGameChannel, "Game_DoorRevive"); break;
    case GameRestartType::BombLose: VYQNotification::Push(this, kGameChannel, "Game_BombRevive"); break;
    default: break;
  }
  mStatus = GameEnumStatus::GamePlaying;
  // Has to follow the return to GamePlaying, so the win starts from a running level. SetGameStatus
  // then clears the parked win and runs the success step.
  if (mPendingStatus == GameEnumStatus::GameWin) SetGameStatus(GameEnumStatus::GameWin);
}

void VYQJGameService::LoseByBombDelayed() {
  // Finished timers are dropped here to keep the list short; the rest are kept so that
  // CancelBombLoss can still reach them.
  std::erase_if(mBombLossTimers, [](const std::shared_ptr<Timer>& t) { return !t || t->IsDone(); });
  mBombLossTimers.push_back(Timer::Register(0.5f, [this] {
    // Checked when the timer fires, as SetGameStatus itself would not refuse. With bombs at 0 s
    // and 0.2 s, the first loses the level at 0.5 s and the second finds GameLose at 0.7 s and
    // does nothing.
    if (mStatus != GameEnumStatus::GameWin && mStatus != GameEnumStatus::GameLose)
      SetGameStatus(GameEnumStatus::GameLose, GameRestartType::BombLose);
  }));
}

void VYQJGameService::CancelBombLoss() {
  for (const std::shared_ptr<Timer>& t : mBombLossTimers) Timer::Cancel(t);
  mBombLossTimers.clear();
}

// ---- catalogues --------------------------------------------------------------------------------

const VYQMapLevelInfo* VYQJGameService::FindMap(int id) const {
  auto it = mMapLevels.find(id);
  return it == mMapLevels.end() ? nullptr : it->second;
}

const VYQMapLevelInfo* VYQJGameService::GetMapLevelInfo(int id) {
  // Ids below 1 stand for the player's current map. An id of 1 or more without a row makes the
  // level service apply its pending map and falls back to the row of mLoopBegin, which is null if
  // that row is absent too, so callers have to check.
  if (id < 1) return GetCurrentMapLevelInfo();
  EnsureCatalogues();
  if (const VYQMapLevelInfo* row = FindMap(id)) return row;
  VYQDebug::Log("没有找到对应关卡的图片===1：" + std::to_string(id));
  VYQLevelService::Instance()->ApplyPendingMapInfo();
  return FindMap(mLoopBegin);
}

const VYQMapLevelInfo* VYQJGameService::GetCurrentMapLevelInfo() {
  EnsureCatalogues();
  // Follows the same fallback as GetMapLevelInfo, starting from the map id stored in the player's
  // play data.
  const int id = VYQLevelService::Instance()->PlayData().MapInfo;
  if (const VYQMapLevelInfo* row = FindMap(id)) return row;
  VYQDebug::Log("没有找到对应关卡的图片：" + std::to_string(id));
  VYQLevelService::Instance()->ApplyPendingMapInfo();
  return FindMap(mLoopBegin);
}

const VYQMapLevelInfo* VYQJGameService::GetLoopMapLevelInfo(int id) {
  EnsureCatalogues();
  // Ids past the loop end are shifted back once: with a loop of 20 to 330, 331 becomes 331 - 330 +
  // 20 = 21, while 330 stays 330. An id still without a row after that gets the mLoopBegin row,
  // and the level service is left untouched.
  int shifted = id > mLoopEnd ? id - mLoopEnd + mLoopBegin : id;
  if (const VYQMapLevelInfo* row = FindMap(shifted)) return row;
  VYQDebug::Log("没有找到对应关卡的图片===2：" + std::to_string(id));
  return FindMap(mLoopBegin);
}

const VYQGameElementInfo* VYQJGameService::GetElementInfo(int elementType) const {
  // The first row in table order wins if a type occurs twice; an unknown type gives null.
  for (const VYQGameElementInfo* e : mElements)
    if (e->ElementType() == elementType) return e;
  return nullptr;
}

bool VYQJGameService::IsElementGuideNew(int elementType) const {
  const auto& g = mGameData.ElementGuides();
  return std::find(g.begin(), g.end(), elementType) == g.end();
}

void VYQJGameService::MarkElementGuideShown(int elementType) {
  // Keeps the list free of duplicates and avoids a save when nothing changed.
  if (!IsElementGuideNew(elementType)) return;
  mGameData.ElementGuides().push_back(elementType);
  SaveGameData();
}

void VYQJGameService::SetMapLevel(const VYQMapLevelInfo* row) {
  mMapLevel = row;
  // The clock is refilled along with the row. A null row clears the map level but leaves both
  // times at their last values.
  if (row) mTimeLeft = mLevelTime = float(row->LevelTime());
}

std::shared_ptr<eng::Prefab> VYQJGameService::PreloadedLayout(int entityId) const {
  auto it = mPreloaded.find(entityId);
  return it == mPreloaded.end() ? nullptr : it->second;
}

// ---- level life --------------------------------------------------------------------------------

void VYQJGameService::PrepareLevel(const VYQLevelData& level, bool) {
  mStartTime = 0;
  VYQGameService::Instance()->SetFreezeTimeLeft(0);
  mPopupOpen = false;
  // The start time, freeze time and popup flag are reset even for a level that is already ready,
  // but its chosen row and clock are kept.
  if (mStatus == GameEnumStatus::GameReady) return;
  const VYQMapLevelInfo* row = GetMapLevelInfo(VYQImageService::Instance()->GetMapIdForLevel(level.InfoId, true));
  // front() on an empty vector is undefined, hence the check. The head of the list is saved as the
  // last loop level before the new row is set.
  if (!mGameData.LoopLevelsList().empty()) {
    mGameData.SetLastLoopLevel(mGameData.LoopLevelsList().front());
    SaveGameData();
  }
  SetMapLevel(row);
}

// Repeats PrepareLevel's steps with the lookup left out, so a change to one belongs in the other
// as well.
void VYQJGameService::PrepareMapLevel(const VYQMapLevelInfo& row) {
  mStartTime = 0;
  VYQGameService::Instance()->SetFreezeTimeLeft(0);
  mPopupOpen = false;
  if (mStatus == GameEnumStatus::GameReady) return;
  if (!mGameData.LoopLevelsList().empty()) {
    mGameData.SetLastLoopLevel(mGameData.LoopLevelsList().front());
    SaveGameData();
  }
  // The address is kept, not a copy, so the row passed in has to outlive the level; a catalogue
  // row does, a local one would not.
  SetMapLevel(&row);
}

void VYQJGameService::PreloadLevelTemplate(const VYQLevelData& level, std::function<void(bool)> onLoaded,
                                           std::function<void(const std::string&)> onMissing) {
  const VYQMapLevelInfo* row = GetMapLevelInfo(VYQImageService::Instance()->GetMapIdForLevel(level.InfoId, false));
  // Reached when even the fallback row is absent. It is reported through onLoaded(false), since
  // there is no resource group to hand to onMissing.
  if (!row) {
    VYQDebug::Error("No map level for the level's picture " + std::to_string(level.InfoId));
    if (onLoaded) onLoaded(false);
    return;
  }
  PreloadMapLayout(*row, std::move(onLoaded), std::move(onMissing));
}

void VYQJGameService::PreloadMapLayout(const VYQMapLevelInfo& row, std::function<void(bool)> onLoaded,
                                       std::function<void(const std::string&)> onMissing) {
  const int key = row.EntityId();
  if (row.LevelTime() <= 0) {
    // A level without time would be lost at its first touch.
    VYQDebug::Error("Map level " + std::to_string(row.Id()) + " has a level time of " + std::to_string(row.LevelTime()) +
                    ", not above 0; it is not played");
    if (onLoaded) onLoaded(false);
    return;
  }
  // A refusal is remembered by entity id until ResetForTests, so a broken layout is not loaded and
  // validated again on each try.
  if (mRejected.count(key)) {
    VYQDebug::Error("Level layout " + std::to_string(key) + " was refused: " + mRejected[key]);
    if (onLoaded) onLoaded(false);
    return;
  }
  // An entry may still be null here, which means its load is in flight. The caller hears true at
  // once, yet PreloadedLayout returns null until the load ends.
  if (mPreloaded.count(key)) {
    if (onLoaded) onLoaded(true);
    return;
  }
  const VYQEntityInfo* entity = VYQLogic::DataTables::Row<VYQEntityInfo>(key);
  if (!entity) {
    VYQDebug::LogWarning0("Can not load entity id '" + std::to_string(key) + "' from data table.");
    return;
  }
  // Only the level being entered keeps its layout loaded.
  ReleasePreloadedLayouts(key);
  // The null entry marks the load as in flight. It has to be in place before LoadAsset, because
  // the callback stores the prefab only where it finds such an entry.
  mPreloaded[key] = nullptr;
  const std::string asset = VYQAssetUtility::GetEntityAsset(entity->AssetName(), true);
  const std::string group = row.ResourceGroup();
  fw::AssetLoader().LoadAsset(
      asset, typeid(eng::Prefab), 0,
      {[this, key, onLoaded](const std::string& name, const std::shared_ptr<eng::Asset>& a, float, const fw::UserData&) {
         auto prefab = std::dynamic_pointer_cast<eng::Prefab>(a);
         std::vector<std::string> errors;
         if (!prefab) errors.push_back("the asset is not a prefab");
         else LevelLayout::Validate(*prefab, errors);
         // Every problem found is joined into one message, so a layout can be repaired in one go.
         // The entry is removed and the reason kept, which makes StartGame refuse the layout too.
         if (!errors.empty()) {
           std::string why;
           for (auto& e : errors) why += (why.empty() ? "" : "; ") + e;
           VYQDebug::Error("Level layout '" + name + "' is refused: " + why);
           mPreloaded.erase(key);
           mRejected[key] = why;
           if (a) fw::AssetLoader().UnloadAsset(a);
           if (onLoaded) onLoaded(false);
           return;
         }
         // If layout 7 is loading when 8 is requested, ReleasePreloadedLayouts(8) erases the null
         // entry of 7; its callback then finds nothing to fill and gives the asset back, though
         // its onLoaded(true) still runs.
         auto it = mPreloaded.find(key);
         if (it != mPreloaded.end() && !it->second) {
           it->second = prefab;
         } else {
           // Left while it loaded, or a second request of the same layout: this use goes back.
           fw::AssetLoader().UnloadAsset(a);
         }
         if (onLoaded) onLoaded(true);
       },
       [this, key, group, onMissing](const std::string& name, fw::LoadResourceStatus, const std::string& error,
                                     const fw::UserData&) {
         VYQDebug::LogWarning0("Level layout '" + name + "' did not load: " + error);
         // Removing the mark lets a later request try again: a failed load, unlike a refused
         // layout, is not remembered. The resource group tells the caller what was lacking.
         mPreloaded.erase(key);
         if (onMissing) onMissing(group);
       }},
      {});
}

bool VYQJGameService::StartGame(bool animate) {
  bool asked = false;
  mWinCounted = false;
  CancelBombLoss();
  ReleaseUnusedGameEntities();
  fw::EntityComponent* entities = Entities();
  if (mMapLevel && entities) {
    const int id = mMapLevel->EntityId();
    // A board on show or still loading is left alone, so calling twice does not ask for a second
    // one.
    if (!entities->HasEntity(id) && !entities->IsLoadingEntity(id)) {
      if (mRejected.count(id)) {
        VYQDebug::Error("Level layout " + std::to_string(id) + " was refused and is not shown");
      } else {
        // Stored before the show request, so RestartGame and QuitGame can hide the board while it
        // is still loading.
        mBoardEntityId = id;
        EnsureEntityGroup(entities, "Game");
        EntityExtension::ShowEntityByData<VYQMapEntity>(entities, "Game", 0,
                                                        std::make_shared<VYQMapEntityData>(id, id, animate));
        asked = true;
        ShowWinEffect();
      }
    }
  }
  // Sent whether or not a board was asked for; listeners cannot take it as proof of a new one,
  // which is what the return value tells.
  VYQNotification::Push(this, kGameChannel, "Game_Start");
  return asked;
}

void VYQJGameService::RestartGame() {
  // Clears the old board without showing a new one: StartGame has to follow, and the status is not
  // changed here. The old board has to be hidden first, since StartGame skips an entity that is
  // shown or loading.
  mWinCounted = false;
  mPopupOpen = false;
  CancelBombLoss();
  if (fw::EntityComponent* entities = Entities())
    if (mBoardEntityId && (entities->HasEntity(mBoardEntityId) || entities->IsLoadingEntity(mBoardEntityId)))
      entities->HideEntity(mBoardEntityId);
  ReleaseUnusedGameEntities();
  // A win parked behind the loss belongs to the board just given up, so a replay must not inherit
  // it.
  mPendingStatus = GameEnumStatus::None;
  if (mMapLevel) mTimeLeft = mLevelTime = float(mMapLevel->LevelTime());
  VYQAnalyticsBase::Current()->TrackLevelStart(std::to_string(VYQPlayerService::Instance()->GetCurrentLevel()));
}

void VYQJGameService::QuitGame() {
  mWinCounted = false;
  // Written directly, so no entry step runs and the form gets no status call while the level is
  // being left.
  mStatus = GameEnumStatus::None;
  CancelBombLoss();
  if (fw::EntityComponent* entities = Entities())
    if (mBoardEntityId && (entities->HasEntity(mBoardEntityId) || entities->IsLoadingEntity(mBoardEntityId)))
      entities->HideEntity(mBoardEntityId);
  ReleaseUnusedGameEntities();
  // Cleared after the hide above, which still needs the id.
  mBoardEntityId = 0;
  ReleasePreloadedLayouts(0);
}

void VYQJGameService::ReleasePreloadedLayouts(int keepEntityId) {
  for (auto it = mPreloaded.begin(); it != mPreloaded.end();) {
    if (it->first == keepEntityId) {
      ++it;
      continue;
    }
    // A null entry is a load in flight with nothing to unload yet; erasing it makes the load
    // callback give the asset back when it arrives.
    if (it->second) fw::AssetLoader().UnloadAsset(it->second);
    it = mPreloaded.erase(it);
  }
}

void VYQJGameService::ShowWinEffect() {
  fw::EntityComponent* entities = Entities();
  // One win effect serves successive boards: while it is shown or loading, a further call does
  // nothing.
  if (!entities || entities->HasEntity(WinEffectEntityId) || entities->IsLoadingEntity(WinEffectEntityId)) return;
  EnsureEntityGroup(entities, "Effect");
  EntityExtension::ShowEntityByData<VYQWinEffectEntity>(
      entities, "Effect", 0, std::make_shared<VYQWinEffectEntityData>(WinEffectEntityId, WinEffectEntityId));
}

void VYQJGameService::ReleaseUnusedGameEntities() {
  fw::EntityComponent* entities = Entities();
  // The group does not exist until StartGame first adds it, so it is checked for before the
  // release.
  if (entities && entities->HasEntityGroup("Game")) entities->ReleaseUnusedInstances("Game");
}

void VYQJGameService::LoadGameMaterial() {
  const std::string asset = MaterialAsset;
  fw::AssetLoader().LoadAsset(
      asset, typeid(VYQGameMaterial), 0,
      {[this](const std::string&, const std::shared_ptr<eng::Asset>& a, float, const fw::UserData&) {
         // The load may finish later, so Material() can be null until then. An asset of another
         // type also leaves it null, while a failed load keeps the previous material.
         mMaterial = std::dynamic_pointer_cast<VYQGameMaterial>(a);
       },
       [](const std::string& name, fw::LoadResourceStatus, const std::string& error, const fw::UserData&) {
         VYQDebug::Error("Can not load asset '" + name + "' from '" + name + "' with error message '" + error + "'.");
       }},
      {});
}
