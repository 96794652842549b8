/*
 * Keeps a ladder of picture or video steps in memory and in the settings store, with one machine
 * serving both kinds through its traits. LoadData restores the saved list or builds a new one.
 * After a win, PassLevel marks the step and adds one at the end, and AdvanceStep then drops the
 * oldest and makes the next one current where it may be played. SelectStep opens a whole group at
 * the player's choice. Each of these changes ends in SaveData, so the stored list follows the one
 * in memory.
 */
#include "home/step/step_ladder.h"

#include <algorithm>
#include <stdexcept>

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/setting/saved_number.h"
#include "framework/setting/setting_component.h"
#include "home/image/vyq_image_service.h"
#include "home/step/vyq_level_step_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "ui/images/vyq_image_records.h"

StepLadder& StepLadder::Of(Kind kind) {
  if (kind == Kind::Video) return *VYQLevelStepVideoService::Instance();
  return *VYQLevelStepService::Instance();
}

bool StepLadder::Shows(const std::string& imageName) {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->ImageName == imageName) return true;
  return false;
}

namespace {
/// The list of a saved text, or nothing with the reason in `why`. Beyond its fields, a record
/// must name pictures the table knows and number its steps one after another: the forms and the
/// picture catalogue rely on both.
template <class List>
bool ParseList(const std::string& text, List& out, std::string& why) {
  // Parsing with exceptions off returns a discarded value for broken text, which is no object and
  // so ends in the check below.
  auto j = nlohmann::ordered_json::parse(text, nullptr, false);
  auto list = j.is_object() ? j.find("List") : j.end();
  if (!j.is_object() || list == j.end() || !list->is_array()) {
    why = "it is no list of steps";
    return false;
  }
  List read;
  try {
    for (const auto& item : *list) {
      typename decltype(read.List)::value_type step;
      from_json(item, static_cast<VYQLevelStepData&>(step));
      // Only neighbours are compared, since the ladder loses steps at its front: 5, 6, 7 is
      // accepted, while 5, 7 is refused because step 7 does not follow step 5.
      if (!read.List.empty() && step.Idx != read.List.back().Idx + 1)
        throw std::runtime_error("step " + std::to_string(step.Idx) + " does not follow step " +
                                 std::to_string(read.List.back().Idx));
      if (!step.GetImageInfo()) throw std::runtime_error("picture " + std::to_string(step.InfoId) + " is unknown");
      read.List.push_back(std::move(step));
    }
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
  // The caller's list is written only once every step has passed, so a failure midway leaves it
  // untouched.
  out = std::move(read);
  return true;
}

const VYQImageInfo* PickFresh(const char* category) { return VYQImageService::Instance()->PickUnownedImage(category); }
}  // namespace

// Ends in one of two ways: the saved list is kept, or an emptied list is filled by
// InitDefaultSteps. No saved text, damaged text and a finished ladder with a fresh picture waiting
// all take the second way.
template <class Traits>
void StepLadderMachine<Traits>::LoadData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  const std::string text = setting ? setting->GetString(Traits::kKey, "") : std::string();
  if (!text.empty()) {
    Traits::BeforeParse(text);
    List read;
    std::string why;
    bool ok = false;
    {
      fw::SavedRecordCheck check(Traits::kKey);
      ok = ParseList(text, read, why);
      if (!ok) check.Dismiss();
    }
    if (!ok) {
      VYQDebug::Error(std::string("StepLadder: '") + Traits::kKey + "' is damaged (" + why + "); the ladder starts again");
      mList = List{};
    } else {
      mList = std::move(read);
      const bool open = std::any_of(mList.List.begin(), mList.List.end(), [](const Step& s) {
        return s.StepStatus() != VYQLevelStepStatus::Passed;
      });
      // A finished ladder is kept when no fresh picture is left, as there would be nothing to
      // build a new one from.
      if (open || !PickFresh(Traits::kCategory)) {
        SaveData();
        return;
      }
      mList.List.clear();  // every step won and a fresh picture waits: a new ladder from step 1
    }
  }
  InitDefaultSteps();
  SaveData();
}

// Writes the same shape ParseList reads, an object whose "List" array holds the steps in order.
// Without a settings store the ladder lives in memory only.
template <class Traits>
void StepLadderMachine<Traits>::SaveData() {
  fw::SettingComponent* setting = VYQGameEntryBase::Setting();
  if (!setting) return;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Step& s : mList.List) {
    nlohmann::ordered_json one;
    to_json(one, static_cast<const VYQLevelStepData&>(s));
    list.push_back(std::move(one));
  }
  setting->SetObjectJson(Traits::kKey, nlohmann::ordered_json{{"List", list}});
  setting->Save();
}

// Finds the row with the highest id not above idx, which relies on the rows coming in ascending id
// order. With rows 1, 4 and 8, step 5 gets row 4 and step 20 gets row 8. The result is null only
// when the table is missing or empty.
template <class Traits>
auto StepLadderMachine<Traits>::GetStepInfoForIdx(int idx) const -> const Rule* {
  const fw::DataTable<Rule>* rules = VYQLogic::DataTables::Table<Rule>();
  if (!rules) return nullptr;
  const Rule *found = nullptr, *last = nullptr;
  for (const Rule& row : *rules) {
    last = &row;
    if (row.Id() > idx) break;
    found = &row;
  }
  if (found) return found;
  for (const Rule& row : *rules) last = &row;
  return last;
}

template <class Traits>
void StepLadderMachine<Traits>::MakeCurrent(Step& step) const {
  step.SetStatus(VYQLevelStepStatus::Current);
  TrackCurrent(step);
}

template <class Traits>
auto StepLadderMachine<Traits>::CreateStepData(int idx, const Rule& rule, const VYQImageInfo& picture) const -> Step {
  Step s;
  s.Idx = idx;
  // The rule row's id doubles as the group id: steps 4 to 7 all carry 4 if the next row is 8.
  // SelectStep and ShopIdOf depend on this.
  s.Id = rule.Id();
  s.InfoId = picture.Id();
  s.ImageName = picture.ImageName;
  s.Type = rule.StepType();
  s.SetStatus(VYQLevelStepStatus::None);
  // Only a free first step starts as current; later ones wait for AdvanceStep or SelectStep.
  if (idx == 1 && s.StepType() == VYQLevelStepType::Free) MakeCurrent(s);
  return s;
}

template <class Traits>
void StepLadderMachine<Traits>::InitDefaultSteps() {
  for (int n = 1; n <= kShown; ++n) {
    const VYQImageInfo* picture = PickFresh(Traits::kCategory);
    const Rule* rule = picture ? GetStepInfoForIdx(n) : nullptr;
    if (!rule) {
      if (picture) VYQDebug::Error(std::string("StepLadder: no ladder rows for '") + Traits::kCategory + "'");
      continue;
    }
    mList.List.push_back(CreateStepData(n, *rule, *picture));
  }
}

template <class Traits>
bool StepLadderMachine<Traits>::PassLevel(const VYQLevelData* level) {
  const VYQImageInfo* won = level ? level->GetImageInfo() : nullptr;
  // A level of the other ladder's picture type is turned away with false, before anything is
  // changed or saved.
  if (!won || won->Type != Traits::kPictureType) return false;
  for (Step& s : mList.List)
    if (s.ImageName == level->ImageName) s.SetStatus(VYQLevelStepStatus::Passed);
  if (!mList.List.empty()) {
    const VYQImageInfo* picture = PickFresh(won->Category.c_str());
    const Step last = mList.List.back();
    const Rule* rule = picture ? GetStepInfoForIdx(last.Idx + 1) : nullptr;
    // With no fresh picture or no rule the ladder does not grow, and AdvanceStep then takes its
    // second branch.
    if (rule) {
      Step next = CreateStepData(last.Idx + 1, *rule, *picture);
      // A bought group passes its state on to the members that join it later.
      if (VYQLevelStepType(rule->StepType()) == VYQLevelStepType::Pay && last.Id == rule->Id()) next.Status = last.Status;
      mList.List.push_back(std::move(next));
    }
  }
  SaveData();
  return true;
}

template <class Traits>
void StepLadderMachine<Traits>::AdvanceStep() {
  auto& list = mList.List;
  // A list longer than kShown means PassLevel added a step, so the front one can go. Otherwise the
  // list keeps its length, and the first unlocked step becomes current unless a current one comes
  // before it.
  if (int(list.size()) > kShown) {
    list.erase(list.begin());
    Step& front = list.front();
    if (front.StepType() == VYQLevelStepType::Free || front.StepStatus() == VYQLevelStepStatus::Unlocked)
      MakeCurrent(front);
  } else {
    for (Step& s : list) {
      if (s.StepStatus() == VYQLevelStepStatus::Current) break;
      if (s.StepStatus() == VYQLevelStepStatus::Unlocked) {
        MakeCurrent(s);
        break;
      }
    }
  }
  SaveData();
}

// Unlocks every step of the chosen group, then makes the chosen one current, which has to come
// last to override its unlocked state. With steps 4, 5 and 6 in group 4, choosing 5 leaves 4 and 6
// unlocked and 5 current.
template <class Traits>
void StepLadderMachine<Traits>::SelectStep(const VYQLevelStepData* step) {
  if (!step) return;
  const int group = step->Id, idx = step->Idx;
  Step* chosen = nullptr;
  for (Step& s : mList.List) {
    if (s.Id == group) s.SetStatus(VYQLevelStepStatus::Unlocked);
    if (s.Idx == idx) chosen = &s;
  }
  if (chosen) MakeCurrent(*chosen);
  SaveData();
}

template <class Traits>
int StepLadderMachine<Traits>::ShopIdOf(const VYQLevelStepData& step) const {
  const Rule* rule = VYQLogic::DataTables::Row<Rule>(step.Id);
  // 0 stands for no shop entry when the group's row is not in the table.
  return rule ? rule->ShopId() : 0;
}

// The member templates are defined in this source file, so each traits type needs its
// instantiation here or its users would not link.
template class StepLadderMachine<PictureLadderTraits>;
template class StepLadderMachine<VideoLadderTraits>;
