/*
 * Links a saved step to its table rows and converts it to and from JSON. Video steps add no
 * fields, so the one pair of converters serves both ladders. Reading is strict: a bad member
 * throws instead of being replaced by a default.
 */
#include "home/step/vyq_level_step_data.h"

#include <climits>
#include <stdexcept>

#include "framework/setting/saved_number.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/images/vyq_image_records.h"

const VYQImageInfo* VYQLevelStepData::GetImageInfo() const { return FindImageInfo(InfoId); }

const VYQLogic::VYQStepInfo* VYQLevelStepData::GetStepInfo() const {
  return VYQLogic::DataTables::Row<VYQLogic::VYQStepInfo>(Id);
}

// Video steps must look up their rule here: the inherited GetStepInfo would search the picture
// ladder's table with the same Id.
const VYQLogic::VYQStepVideoInfo* VYQLevelStepVideoData::GetStepVideoInfo() const {
  return VYQLogic::DataTables::Row<VYQLogic::VYQStepVideoInfo>(Id);
}

void to_json(nlohmann::ordered_json& j, const VYQLevelStepData& d) {
  j = nlohmann::ordered_json{{"Id", d.Id},     {"Idx", d.Idx},   {"InfoId", d.InfoId},
                             {"ImageName", d.ImageName}, {"Type", d.Type}, {"Status", d.Status}};
}

void from_json(const nlohmann::ordered_json& j, VYQLevelStepData& d) {
  if (!j.is_object()) throw std::runtime_error("a step is not an object");
  auto whole = [&](const char* k, int& out, int min, int max) {
    if (fw::TakeWhole(j, k, out, min, max) != fw::SavedNumber::Taken)
      throw std::runtime_error(std::string(k) + " is missing or out of range");
  };
  // Clears whatever the target held; after a throw it may be half filled and must not be used.
  d = VYQLevelStepData{};
  whole("Id", d.Id, INT_MIN, INT_MAX);
  whole("Idx", d.Idx, 1, INT_MAX);
  whole("InfoId", d.InfoId, INT_MIN, INT_MAX);
  auto name = j.find("ImageName");
  if (name == j.end() || !name->is_string()) throw std::runtime_error("ImageName is not text");
  d.ImageName = name->get<std::string>();
  whole("Type", d.Type, 0, 3);
  whole("Status", d.Status, 0, 13);
  // The range check above still lets 1 to 10 through, which name no status, so the four real
  // values are tested here.
  const auto s = d.StepStatus();
  if (s != VYQLevelStepStatus::None && s != VYQLevelStepStatus::Unlocked && s != VYQLevelStepStatus::Current &&
      s != VYQLevelStepStatus::Passed)
    throw std::runtime_error("Status " + std::to_string(d.Status) + " is no step status");
}
