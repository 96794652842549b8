#include "platform/pay/vyq_pay_service.h"

#include <charconv>

#include "core/entry/vyq_notification.h"
#include "core/log/vyq_debug.h"
#include "startup/datatable/vyq_data_tables.h"
#include "startup/datatable/vyq_economy_tables.h"

VYQPayService::VYQPayService() = default;
VYQPayService::~VYQPayService() = default;

void VYQPayService::OnPayListLoaded(const VYQPayList& /*list*/) {
  VYQNotification::Push(this, kPayChannel, kPayReload);
}

void VYQPayService::ToPay(int productId, PayCallBack /*continuation*/) {
  VYQDebug::Log("VYQPayService: no store yet for product " + std::to_string(productId));
}

void VYQPayService::OnPayCallback(const VYQPayData& /*record*/) {}

const VYQPayData* VYQPayService::GetPayData(int /*productId*/) const { return nullptr; }

std::string VYQPayService::DollarText(float price) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, price);
  if (ec != std::errc()) return "$0";
  return "$" + std::string(buf, end);
}

std::string VYQPayService::GetPriceText(const VYQLogic::VYQShopInfo* row) const {
  if (!row) return "---";
  return DollarText(row->Price());
}

std::string VYQPayService::GetPriceTextById(int productId) const {
  return GetPriceText(VYQLogic::DataTables::Row<VYQLogic::VYQShopInfo>(productId));
}

void VYQPayService::ResetForTests() {
  mInAppPayList.clear();
  mSkuPayList.clear();
}

void VYQPayService::Merge(std::vector<std::shared_ptr<VYQPayData>>& /*into*/, const VYQPayList& /*list*/) {}
