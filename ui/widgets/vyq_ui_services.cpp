/*
 * Turns status codes into text and logs each missing service kind once per process.
 */
#include "ui/widgets/vyq_ui_services.h"

#include <set>

#include "engine/core/log.h"

std::string CallBackStatusName(int status) {
  switch (status) {
    case CALL_SUCCESS: return "CALL_SUCCESS";
    case CALL_FALIED: return "CALL_FALIED";
    default: return std::to_string(status);
  }
}

void UIServices::ReportMissing(std::string_view which) {
  // The transparent comparator lets count take the string_view without building a string.
  static std::set<std::string, std::less<>> told;
  if (told.count(which)) return;
  told.emplace(which);
  eng::Log::Warning("UI widgets: no " + std::string(which) + " is installed; the call does nothing");
}
