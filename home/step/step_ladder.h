// The machine both step ladders run: a short queue of steps (at most six in view), each a picture
// of the ladder's category with the price rule of its ladder row. A won step picture appends a new
// step; the ladder form trims the front and moves the current mark; a purchase opens a group.
// The list is saved after every change.
#pragma once

#include <string>
#include <vector>

#include "home/step/vyq_level_step_data.h"

class VYQImageInfo;
class VYQLevelData;

/// What the ladder forms need of either ladder.
class StepLadder {
 public:
  enum class Kind { Picture, Video };
  static constexpr int kShown = 6;

  virtual ~StepLadder() = default;
  /// The service of a kind.
  static StepLadder& Of(Kind kind);

  virtual Kind LadderKind() const = 0;
  virtual int Count() const = 0;
  /// Step `i` of the list (oldest first); null out of range.
  virtual VYQLevelStepData* At(int i) = 0;
  virtual void SaveData() = 0;
  virtual void AdvanceStep() = 0;
  virtual void SelectStep(const VYQLevelStepData* step) = 0;
  /// The shop row that buys the step's group (0 when its ladder row is missing).
  virtual int ShopIdOf(const VYQLevelStepData& step) const = 0;
  /// The analytics counter of a step that became current.
  virtual void TrackCurrent(const VYQLevelStepData& step) const = 0;
  /// The category of the ladder's pictures.
  virtual const char* Category() const = 0;
  /// Whether a step of the list shows this picture.
  bool Shows(const std::string& imageName);
};

/// One ladder over its step record, saved list and rule table. `Traits` names them:
///   Step, List, Rule, kKey, kCategory, kPictureType, kKind, Track(type, idx).
template <class Traits>
class StepLadderMachine : public StepLadder {
 public:
  using Step = typename Traits::Step;
  using List = typename Traits::List;
  using Rule = typename Traits::Rule;

  const List& Data() const { return mList; }
  List& Data() { return mList; }

  /// Reads, repairs or builds the list and saves it. A damaged record is logged and read as none.
  void LoadData();
  void SaveData() override;
  /// The rule row of a step number: the last row whose Id is not above it; a number below the
  /// first row takes the last row. Null only for an empty table.
  const Rule* GetStepInfoForIdx(int idx) const;
  Step CreateStepData(int idx, const Rule& rule, const VYQImageInfo& picture) const;
  /// Appends up to six steps with fresh pictures.
  void InitDefaultSteps();
  /// A won level of the ladder's picture type passes its steps and appends one.
  /// False when the level is not the ladder's (nothing changed, nothing saved).
  bool PassLevel(const VYQLevelData* level);
  void AdvanceStep() override;
  void SelectStep(const VYQLevelStepData* step) override;

  Kind LadderKind() const override { return Traits::kKind; }
  int Count() const override { return int(mList.List.size()); }
  VYQLevelStepData* At(int i) override {
    return i >= 0 && i < Count() ? &mList.List[size_t(i)] : nullptr;
  }
  int ShopIdOf(const VYQLevelStepData& step) const override;
  void TrackCurrent(const VYQLevelStepData& step) const override { Traits::Track(step.Type, step.Idx); }
  const char* Category() const override { return Traits::kCategory; }

 protected:
  void ClearForTests() { mList = List{}; }

 private:
  void MakeCurrent(Step& step) const;
  List mList;
};
