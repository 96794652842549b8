#include "core/config/vyq_common_service.h"

#include "core/config/vyq_constant.h"
#include "core/data/vyq_data_table_extension.h"
#include "core/entry/vyq_game_entry_base.h"
#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "core/math/number_text.h"
#include "core/text/vyq_string.h"
#include "core/time/vyq_time_utils.h"
#include "framework/datatable/data_table_component.h"

// ---- VYQCommonService ----------------------------------------------------------------------------

void VYQCommonService::InitData() {
  VYQInstance::InitData();
  fw::DataTableComponent* tables = VYQGameEntryBase::DataTable();
  const std::string& prefix = VYQLogic::DataTableExtension::RowClassPrefix();
  fw::DataTableBase* table = tables && !prefix.empty() ? tables->GetDataTable(prefix + TableName, "") : nullptr;
  if (!table) {
    VYQDebug::Error("VYQCommonService: the Common table is not loaded; no tuning values");
    return;
  }
  VYQLogic::DataTableExtension::ForEachRow(*table, [this](const fw::DataRowBase& row) {
    if (const auto* info = dynamic_cast<const CommonInfoRow*>(&row)) AddConfigValue(info->TypeName(), info->Key(), info->Value());
  });
}

void VYQCommonService::AddConfigValue(std::string_view type, const std::string& key, std::string_view text) {
  auto failed = [&] { VYQDebug::Error(VYQString::Format("CommonInfo ParseData Error key:{0}", key)); };
  if (type == "int") {
    int32_t v = 0;
    if (!NumberText::TryParseInt32(text, NumberStyles::Integer, v)) {
      failed();
      v = 0;
    }
    values_[key] = v;
  } else if (type == "float") {
    float v = 0;
    if (!NumberText::TryParseFloat(text, NumberStyles::Any, v)) {
      failed();
      v = 0;
    }
    values_[key] = v;
  } else if (type == "double") {
    double v = 0;
    if (!NumberText::TryParseDouble(text, NumberStyles::Any, v)) {
      failed();
      v = 0;
    }
    values_[key] = v;
  } else if (type == "string") {
    values_[key] = std::string(text);
  }
  // Any other type: the row is skipped.
}

Variant VYQCommonService::GetValue(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) {
    VYQDebug::Error("VYQCommonService: no Common value '" + key + "'; the default is used");
    return {};
  }
  return std::visit([](const auto& v) { return Variant(v); }, it->second);
}

float VYQCommonService::ParseFloat(std::string_view text) {
  float v = 0;
  if (NumberText::TryParseFloat(text, NumberStyles::Any, v)) return v;
  VYQDebug::Log(VYQString::Format("CommonInfo ParseData Error value:{0}", text), VYQDebug::kLogColor, {});
  return 0;
}

// ---- VYQCommonTimeManager --------------------------------------------------------------------------

float VYQCommonTimeManager::SecondsToEndOfDay() {
  DateTime now = VYQTimeUtils::CurrentNetTime();
  DateTime end = DateTime::Make(now.Year(), now.Month(), now.Day(), 23, 59, 59);
  int64_t ms = VYQTimeUtils::DateTimeToMillis(end) - VYQTimeUtils::CurrentTimeMillis();
  int64_t s = ms / 1000;  // whole seconds, cut towards zero
  return float(s < 0 ? 0 : s);
}

void VYQCommonTimeManager::Awake() {
  day_ = VYQTimeUtils::CurrentNetTime().Ticks() / TimeSpan::TicksPerDay;
  countdown_ = SecondsToEndOfDay();
  s_instance = this;
}

void VYQCommonTimeManager::OnEnable() {
  // Routines stop with their object; the count goes on whenever the object is active again.
  if (!routine_.IsRunning()) routine_ = StartCoroutine(PerSecond());
}

void VYQCommonTimeManager::OnDestroy() {
  if (s_instance.get() == this) s_instance = nullptr;
}

std::shared_ptr<VYQCommonTimeManager::ActionData> VYQCommonTimeManager::AddAction(std::function<void()> callback) {
  auto a = std::make_shared<ActionData>();
  a->active = true;
  a->callback = std::move(callback);
  actions_.push_back(a);
  return a;
}

eng::Routine VYQCommonTimeManager::PerSecond() {
  for (;;) {
    co_await eng::WaitForSecondsRealtime(1.0f);
    Tick();
  }
}

void VYQCommonTimeManager::Tick() {
  // The clock, not a count of ticks, decides: a late or long frame cannot skip or repeat a day.
  int64_t today = VYQTimeUtils::CurrentNetTime().Ticks() / TimeSpan::TicksPerDay;
  countdown_ = SecondsToEndOfDay();
  if (today != day_) {
    day_ = today;
    VYQNotification::Push(this, VYQConstant::Notification::Common, VYQConstant::Notification::RefreshMidnight);
  }
  // Last to first, so removing an entry does not disturb the walk.
  for (size_t i = actions_.size(); i-- > 0;) {
    std::shared_ptr<ActionData> a = actions_[i];
    if (!a->active) {
      actions_.erase(actions_.begin() + long(i));
    } else if (a->callback) {
      a->callback();
    }
  }
}
