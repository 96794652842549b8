// VYQPayData: one store product or purchase result as the native side reports it (its JSON keys are
// the field names). In this game mPayId is the id of a shop table row.
#pragma once

#include <cstdint>
#include <string>

#include "core/data/vyq_model_base.h"
#include "ui/widgets/vyq_ui_services.h"

/// Kind of product; 0 is none of them (the plain purchase request).
enum class VYQPayType : int { None = 0, InApp = 1, Sku = 2, NotConsumable = 3 };

class VYQPayData : public VYQModelBase {
  SV_MODEL(VYQPayData)
 public:
  int mPayId = 0;
  VYQPayType mPayType = VYQPayType::None;
  /// The kind as the store lists it.
  VYQPayType mType = VYQPayType::None;
  /// CALL_SUCCESS means paid.
  CallBackStatus mStatus = CallBackStatus(0);
  std::string mProductId;
  /// The store's price text in the player's currency.
  std::string mPrice;
  int64_t mPurchaseTime = 0;
  int64_t mPriceAmountMicros = 0;
  std::string mPriceCurrencyCode;
  int mQuantity = 0;
  std::string mOrderId;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("mPayId", &VYQPayData::mPayId);
    b.Field("mPayType", &VYQPayData::mPayType);
    b.Field("mType", &VYQPayData::mType);
    b.Field("mStatus", &VYQPayData::mStatus);
    b.Field("mProductId", &VYQPayData::mProductId);
    b.Field("mPrice", &VYQPayData::mPrice);
    b.Field("mPurchaseTime", &VYQPayData::mPurchaseTime);
    b.Field("mPriceAmountMicros", &VYQPayData::mPriceAmountMicros);
    b.Field("mPriceCurrencyCode", &VYQPayData::mPriceCurrencyCode);
    b.Field("mQuantity", &VYQPayData::mQuantity);
    b.Field("mOrderId", &VYQPayData::mOrderId);
  }
};
