// The records the game server and the platform's sign-in exchange with the game, read and written
// as JSON by field name (the member names are the field names).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/data/vyq_model_base.h"
#include "ui/widgets/vyq_ui_services.h"

/// A mail.
class VYQMail {
 public:
  const std::string& Id() const { return mId; }
  void SetId(std::string v) { mId = std::move(v); }
  int Type() const { return mType; }
  void SetType(int v) { mType = v; }
  const std::string& Content() const { return mContent; }
  void SetContent(std::string v) { mContent = std::move(v); }
  const std::string& Title() const { return mTitle; }
  void SetTitle(std::string v) { mTitle = std::move(v); }
  const std::string& Reward() const { return mReward; }
  void SetReward(std::string v) { mReward = std::move(v); }
  const std::string& Date() const { return mDate; }
  void SetDate(std::string v) { mDate = std::move(v); }
  int Receive() const { return mReceive; }
  void SetReceive(int v) { mReceive = v; }

  template <class B>
  static void Reflect(B& b) {
    b.Field("mId", &VYQMail::mId);
    b.Field("mType", &VYQMail::mType);
    b.Field("mContent", &VYQMail::mContent);
    b.Field("mTitle", &VYQMail::mTitle);
    b.Field("mReward", &VYQMail::mReward);
    b.Field("mDate", &VYQMail::mDate);
    b.Field("mReceive", &VYQMail::mReceive);
  }

 private:
  std::string mId;
  int mType = 0;
  std::string mContent;
  std::string mTitle;
  std::string mReward;
  std::string mDate;
  int mReceive = 0;
};

/// A notice.
class VYQNoticeData {
 public:
  const std::string& Id() const { return mId; }
  void SetId(std::string v) { mId = std::move(v); }
  const std::string& Content() const { return mContent; }
  void SetContent(std::string v) { mContent = std::move(v); }
  const std::string& Reward() const { return mReward; }
  void SetReward(std::string v) { mReward = std::move(v); }
  int64_t Date() const { return mDate; }
  void SetDate(int64_t v) { mDate = v; }
  int IsReceive() const { return mIsReceive; }
  void SetIsReceive(int v) { mIsReceive = v; }
  const std::string& Signature() const { return mSignature; }
  void SetSignature(std::string v) { mSignature = std::move(v); }

  template <class B>
  static void Reflect(B& b) {
    b.Field("mId", &VYQNoticeData::mId);
    b.Field("mContent", &VYQNoticeData::mContent);
    b.Field("mReward", &VYQNoticeData::mReward);
    b.Field("mDate", &VYQNoticeData::mDate);
    b.Field("mIsReceive", &VYQNoticeData::mIsReceive);
    b.Field("mSignature", &VYQNoticeData::mSignature);
  }

 private:
  std::string mId;
  std::string mContent;
  std::string mReward;
  int64_t mDate = 0;
  int mIsReceive = 0;
  std::string mSignature;
};

/// A server condition.
class VYQCondition {
 public:
  int Id() const { return mId; }
  void SetId(int v) { mId = v; }
  int Value() const { return mValue; }
  void SetValue(int v) { mValue = v; }

  template <class B>
  static void Reflect(B& b) {
    b.Field("mId", &VYQCondition::mId);
    b.Field("mValue", &VYQCondition::mValue);
  }

 private:
  int mId = 0;
  int mValue = 0;
};

/// A leaderboard row.
class VYQRankingData {
 public:
  const std::string& Id() const { return mId; }
  void SetId(std::string v) { mId = std::move(v); }
  int Order() const { return mOrder; }
  void SetOrder(int v) { mOrder = v; }
  const std::string& Icon() const { return mIcon; }
  void SetIcon(std::string v) { mIcon = std::move(v); }
  const std::string& NickName() const { return mName; }
  void SetNickName(std::string v) { mName = std::move(v); }
  int Score() const { return mScore; }
  void SetScore(int v) { mScore = v; }
  int CrossId() const { return mCrossId; }
  void SetCrossId(int v) { mCrossId = v; }

  template <class B>
  static void Reflect(B& b) {
    b.Field("mId", &VYQRankingData::mId);
    b.Field("mOrder", &VYQRankingData::mOrder);
    b.Field("mIcon", &VYQRankingData::mIcon);
    b.Field("mName", &VYQRankingData::mName);
    b.Field("mScore", &VYQRankingData::mScore);
    b.Field("mCrossId", &VYQRankingData::mCrossId);
  }

 private:
  std::string mId;
  int mOrder = 0;
  std::string mIcon;
  std::string mName;
  int mScore = 0;
  int mCrossId = 0;
};

/// A score upload.
class UploadScoreData {
 public:
  UploadScoreData() = default;
  UploadScoreData(int score, int crossId, int type) : mScore(score), mCrossId(crossId), mType(type) {}
  int Score() const { return mScore; }
  void SetScore(int v) { mScore = v; }
  int CrossId() const { return mCrossId; }
  void SetCrossId(int v) { mCrossId = v; }
  int Type() const { return mType; }
  void SetType(int v) { mType = v; }

  template <class B>
  static void Reflect(B& b) {
    b.Field("mScore", &UploadScoreData::mScore);
    b.Field("mCrossId", &UploadScoreData::mCrossId);
    b.Field("mType", &UploadScoreData::mType);
  }

 private:
  int mScore = 0;
  int mCrossId = 0;
  int mType = 0;
};

/// A sign-in result.
class VYQNetLoginData : public VYQModelBase {
  SV_MODEL(VYQNetLoginData)
 public:
  VYQNetLoginData() = default;
  VYQNetLoginData(std::string openId, std::string nickName) : openid(std::move(openId)), name(std::move(nickName)) {}

  const std::string& PlayerName() const { return mNickName; }
  const std::string& PlayerId() const { return mUid; }
  int Type() const { return mType; }
  const std::string& OpenId() const { return openid; }
  const std::string& NickName() const { return name; }
  const std::string& Icon() const { return iconurl; }
  CallBackStatus State() const { return mState; }

  template <class B>
  static void Reflect(B& b) {
    VYQModelBase::Reflect(b);
    b.Field("mState", &VYQNetLoginData::mState);
    b.Field("openid", &VYQNetLoginData::openid);
    b.Field("name", &VYQNetLoginData::name);
    b.Field("iconurl", &VYQNetLoginData::iconurl);
    b.Field("mNickName", &VYQNetLoginData::mNickName);
    b.Field("mUid", &VYQNetLoginData::mUid);
    b.Field("mType", &VYQNetLoginData::mType);
  }

 private:
  CallBackStatus mState = CallBackStatus(0);
  std::string openid;
  std::string name;
  std::string iconurl;
  std::string mNickName;
  std::string mUid;
  int mType = 0;
};
