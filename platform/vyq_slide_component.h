// VYQSlideComponent: the game's platform component, installed in place of the plain facade. It
// keeps the facade's behaviour except that it:
//  - refuses ShowAd while the ad lock is held, whatever the kind, and lets interstitial and
//    full-screen video requests through ShowAd at most once per 60 seconds (the time of the last one
//    is saved, so the spacing holds across restarts);
//  - releases the ad lock on any ad result but "shown" and "clicked";
//  - ignores banner states;
//  - buys every product as in-app, and hands the store's lists, answers and re-checked purchases to
//    the pay, VIP and picture pack services;
//  - refreshes the shop when the app returns to the foreground, turns deep links into the link
//    channel, shows a tip when a video was saved, and submits no leaderboard scores.
// Main thread only.
#pragma once

#include <string>

#include "platform/vyq_platform_component.h"

class VYQSlideComponent : public VYQPlatformComponent {
  ENG_COMPONENT(VYQSlideComponent)
 public:
  /// The saved network-clock time of the last interstitial or full-screen video ShowAd let through.
  static constexpr const char* kShowInterstitialKey = "ShowInterstitial";
  static constexpr int64_t kInterstitialSpacingMs = 60000;

  using VYQPlatformComponent::AdStatusListen;
  using VYQPlatformComponent::ToPay;

  void ShowAd(int type, const std::string& placeId, ResultCallBack callBack, int x = 0, int y = 0) override;
  /// Only reads the record.
  void AdStatusListen(const std::string& data) override;
  void OnVideoAdReward(const std::string& data) override;
  void CloseAd(int type) override;
  void EnterForeground() override;
  /// Buys as an in-app product.
  void ToPay(int payId, ResultCallBack callBack) override;
  void PaymentDataList(const std::string& data) override;
  /// Answers the waiting purchase only; a restore answer is not delivered.
  void PaymentReturnData(const std::string& data) override;
  /// To the pay, VIP and picture pack services in that order, whatever its status.
  void RecheckReturnData(const std::string& data) override;

  /// Leaderboard submission is off in this game: these send nothing.
  void SubmitScore(int /*type*/, int64_t /*score*/, const std::string& /*leaderboardId*/) override {}
  void LeaderboardsData(int /*type*/) override {}
  void GetMyScore(const std::string& /*leaderboardId*/, std::function<void(int64_t)> /*callBack*/) override {}

  /// Entry: a video was saved to the gallery; the tip "SaveVideo" whatever the text says.
  void OnVideoDownCallback(const std::string& text);
  /// Entry: the link the game was opened with (JSON of a VYQDeepData, or empty). A record with a
  /// link puts the player on the link channel; reports "sin_call" and returns its word: "none"
  /// (empty text), "link", or "err" (no record, or no link in it).
  std::string DeepLinkData(const std::string& text);
  /// Entry: logged only.
  void DeepLinkAttributionData(const std::string& text);

  bool HandleNativeMessage(const std::string& method, const std::string& text) override;

  template <class B>
  static void Reflect(B& b) {
    VYQPlatformComponent::Reflect(b);
  }
};
