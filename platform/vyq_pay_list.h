// VYQPayList: a product list the store sends after start-up, with its localized prices.
#pragma once

#include <vector>

#include "core/data/vyq_model_base.h"
#include "platform/vyq_pay_data.h"

class VYQPayList : public VYQModelBase {
  SV_MODEL(VYQPayList)
 public:
  std::vector<VYQPayData> mValue;
  /// 1 the in-app products, 2 the Sku products.
  int mType = 0;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("mValue", &VYQPayList::mValue);
    b.Field("mType", &VYQPayList::mType);
  }
};
