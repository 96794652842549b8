/*
 * Builds ladder cards from the picture table and a count of won steps, storing nothing. AllSteps
 * numbers the rows of one category from 1, has ApplyRule attach type and price, and sets the
 * status by comparing the number with the won count. Shown then cuts the visible window out of
 * that list.
 */
#include "home/step/step_ladder_view.h"

#include <algorithm>

#include "home/step/vyq_level_step_service.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_picture_tables.h"
#include "ui/images/vyq_image_records.h"

namespace {
template <class Rule>
void ApplyRule(LadderStep& step) {
  const fw::DataTable<Rule>* rules = VYQLogic::DataTables::Table<Rule>();
  const Rule* rule = rules ? VYQLogic::StepRowFor(*rules, step.Idx) : nullptr;
  // Without a rule the type stays None, so AllSteps never marks the step current.
  if (!rule) return;
  step.Id = rule->Id();
  step.ShopId = rule->ShopId();
  switch (rule->StepType()) {
    case 2: step.Type = VYQLevelStepType::Ad; break;
    case 3: step.Type = VYQLevelStepType::Pay; break;
    default: step.Type = VYQLevelStepType::Free; break;  // the rows write 0 for a step open by play
  }
}
}  // namespace

const char* StepLadderView::Category(Kind kind) { return kind == Kind::Video ? "STEPVIDEO" : "STEP"; }

int StepLadderView::Won(Kind kind) {
  return kind == Kind::Video ? VYQLevelStepVideoService::Instance()->Step() : VYQLevelStepService::Instance()->Step();
}

std::vector<LadderStep> StepLadderView::AllSteps(Kind kind, int won) {
  std::vector<LadderStep> steps;
  const fw::DataTable<VYQImageInfo>* pictures = VYQLogic::DataTables::Table<VYQImageInfo>();
  if (!pictures) return steps;
  const std::string category = Category(kind);
  for (const VYQImageInfo& row : *pictures) {
    if (row.Category != category) continue;
    LadderStep step;
    step.Idx = int(steps.size()) + 1;
    step.Row = &row;
    if (kind == Kind::Video)
      ApplyRule<VYQLogic::VYQStepVideoInfo>(step);
    else
      ApplyRule<VYQLogic::VYQStepInfo>(step);
    // With won = 3, steps 1 to 3 are Passed and step 4 is Current only when Free; an Ad or Pay
    // step 4 keeps None.
    if (step.Idx <= won)
      step.Status = VYQLevelStepStatus::Passed;
    else if (step.Idx == won + 1 && step.Type == VYQLevelStepType::Free)
      step.Status = VYQLevelStepStatus::Current;
    steps.push_back(step);
  }
  return steps;
}

std::vector<LadderStep> StepLadderView::Shown(Kind kind, int won) {
  std::vector<LadderStep> all = AllSteps(kind, won);
  const int total = int(all.size());
  // With ten steps, won = 3 shows steps 4 to 9 and won = 9 shows 5 to 10; a ladder of four always
  // starts at its first step.
  const int first = std::max(0, std::min(won, total - kShown));
  const int last = std::min(total, first + kShown);
  return {all.begin() + first, all.begin() + last};
}
