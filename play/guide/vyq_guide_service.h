// The tutorial guide. A guide is a run of GuideInfo rows with consecutive ids and one GuideGroup,
// shown one step at a time by the guide form (10004), which darkens the screen except a hole over
// one control of a loaded form and lets only touches inside the hole through. Progress is saved
// under "VYQGuideData_": ids up to 1000 are done below CurIdx, higher ids when listed. Group 1 is
// the first level's guide, which the in-game form leads with its own finger, so it shows nothing.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/entry/vyq_instance.h"

namespace fw {
class UIFormLogic;
}
namespace VYQLogic {
class VYQGuideInfo;
}

/// The saved progress.
struct VYQGuideData {
  int CurIdx = 0;
  std::vector<int> ModuleIdxList;
};

/// How a step is shown: the common logic opens the guide form over the step's target.
class VYQGuideBase {
 public:
  virtual ~VYQGuideBase() = default;
  virtual void ShowStep(const VYQLogic::VYQGuideInfo& row);
};

/// The first level's guide: its steps are led by the in-game form, so nothing opens here.
class VYQGuideLogic1 : public VYQGuideBase {
 public:
  void ShowStep(const VYQLogic::VYQGuideInfo& row) override;
};

class VYQGuideService : public VYQInstance<VYQGuideService> {
  friend class VYQInstance<VYQGuideService>;

 public:
  static constexpr const char* SaveKey = "VYQGuideData_";
  static constexpr int kGuideForm = 10004;
  /// The guide of the first guided level.
  static constexpr int kFirstLevelGuide = 1;
  /// Module guide that points at a prop's button once its first-use popup has closed.
  static constexpr int PropGuideId(int propId) { return 1000 + propId; }

  /// Loads the progress; a damaged record is logged and replaced by a new one.
  void Init();
  bool IsGuideDone(int id);
  /// Starts the guide when it is not done, has a row, and the current level reached the row's.
  bool TryStartGuide(int id);
  void StartGuide(const VYQLogic::VYQGuideInfo& row);
  /// The row after `row` when it continues the same guide.
  void StartNextGuide(const VYQLogic::VYQGuideInfo& row);
  void CompleteGuide(const VYQLogic::VYQGuideInfo& row);
  void Save();
  /// The logic of the first loaded form whose asset name contains the form row's asset name.
  fw::UIFormLogic* FindLoadedFormLogic(int formId);

  const VYQGuideData& Data() const { return mData; }
  VYQGuideBase* CurrentLogic() const { return mLogic.get(); }
  /// Kept for the home screen: whether its drawing guide started.
  bool DrawGuidePending = true;

  void ResetForTests();

 private:
  VYQGuideService() = default;
  void EnsureLoaded();
  VYQGuideData mData;
  bool mLoaded = false;
  std::unique_ptr<VYQGuideBase> mLogic;
};
