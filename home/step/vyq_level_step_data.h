// The saved steps of the two step ladders. A step is one picture of the ladder's category with the
// price rule of its ladder row; steps that name the same row form one group (a purchase opens all).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class VYQImageInfo;
namespace VYQLogic {
class VYQStepInfo;
class VYQStepVideoInfo;
}  // namespace VYQLogic

/// How a step opens, as the ladder rows write it.
enum class VYQLevelStepType : int { None = 0, Free = 1, Ad = 2, Pay = 3 };
/// Where a step stands; the values are saved, hence the gap.
enum class VYQLevelStepStatus : int { None = 0, Unlocked = 11, Current = 12, Passed = 13 };

struct VYQLevelStepData {
  int Id = 0;   // the ladder row that gives the step its type and price
  int Idx = 0;  // 1 for the first step built, +1 for each appended one
  int InfoId = 0;
  std::string ImageName;
  int Type = int(VYQLevelStepType::None);
  int Status = int(VYQLevelStepStatus::None);

  VYQLevelStepType StepType() const { return VYQLevelStepType(Type); }
  VYQLevelStepStatus StepStatus() const { return VYQLevelStepStatus(Status); }
  void SetStatus(VYQLevelStepStatus s) { Status = int(s); }

  const VYQImageInfo* GetImageInfo() const;
  const VYQLogic::VYQStepInfo* GetStepInfo() const;
};

struct VYQLevelStepVideoData : VYQLevelStepData {
  const VYQLogic::VYQStepVideoInfo* GetStepVideoInfo() const;
};

struct VYQLevelStepList {
  std::vector<VYQLevelStepData> List;
};

struct VYQLevelStepVideoList {
  std::vector<VYQLevelStepVideoData> List;
};

void to_json(nlohmann::ordered_json& j, const VYQLevelStepData& d);
/// Throws on a member of the wrong kind or a value no step can hold (the caller drops the record).
void from_json(const nlohmann::ordered_json& j, VYQLevelStepData& d);
