// VYQAdData: an ad result as the native side reports it (its JSON keys are the field names). A new
// record has empty texts, no type and status 0.
#pragma once

#include <string>

#include "core/data/vyq_model_base.h"
#include "ui/widgets/vyq_ui_services.h"

class VYQAdData : public VYQModelBase {
  SV_MODEL(VYQAdData)
 public:
  /// The ad kind (an AdsType value).
  int mType = 0;
  CallBackStatus mStatus = CallBackStatus(0);
  std::string adUnitId;
  std::string adSourceName;
  std::string adSourceId;
  /// Revenue per thousand, as text.
  std::string ecpm;
  /// The place id of the request the result answers.
  std::string mPlaceId;
  std::string mErrorCode;
  std::string mErrorMessage;

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("mType", &VYQAdData::mType);
    b.Field("mStatus", &VYQAdData::mStatus);
    b.Field("adUnitId", &VYQAdData::adUnitId);
    b.Field("adSourceName", &VYQAdData::adSourceName);
    b.Field("adSourceId", &VYQAdData::adSourceId);
    b.Field("ecpm", &VYQAdData::ecpm);
    b.Field("mPlaceId", &VYQAdData::mPlaceId);
    b.Field("mErrorCode", &VYQAdData::mErrorCode);
    b.Field("mErrorMessage", &VYQAdData::mErrorMessage);
  }
};
