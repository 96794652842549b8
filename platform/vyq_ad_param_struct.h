// AdParamStruct: an ad request as a plain value, for callers that build one in place.
#pragma once

#include <string>

struct AdParamStruct {
  std::string mCpPlaceId;
  /// An AdsType value.
  int mType = 0;
  int mPosX = 0;
  int mPosY = 0;
  int mValue = 0;
  int mGameCount = 0;
  int mRoundCount = 0;
  int mStage = 0;
  int mHeight = 0;
  int mWidth = 0;
};
