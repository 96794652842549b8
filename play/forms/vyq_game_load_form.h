// VYQGameLoadForm (form 12006): the loading screen before a level. It covers the screen, runs a
// progress bar towards 99 % and waits until the level's video is on the device; then it runs the
// action it was given, or opens the in-game form with the level, and stays until the in-game form
// has the level layout and closes it. A level that cannot be prepared (its video does not come,
// its layout is not there after the downloads) gets the retry-or-home dialog.
#pragma once

#include <functional>
#include <random>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/forms/vyq_ugui_form_base.h"
#include "ui/images/vyq_image_records.h"

/// User data of the level load form.
struct VYQGameLoadData {
  /// Run instead of opening the in-game form.
  std::function<void()> CallBack;
  /// The level to prepare (Level 0: none given).
  VYQLevelData LevelData;
};

class VYQGameLoadForm : public UGuiForm {
  ENG_COMPONENT(VYQGameLoadForm)
 public:
  static constexpr int FormId = 12006;
  static constexpr float mProgressMax = 100;
  /// Seconds (real time) the form waits for the level's video before it offers retry or home.
  static constexpr float kVideoWaitSeconds = 30;

  /// Opens the load form for a level (the level service's way into a level).
  static bool OpenGameLoad(const VYQGameLoadData& data);
  /// A level record that plays map level `mapId` (the developer's way in by map id): its picture id
  /// is -mapId, which no picture row has, bound to that map.
  static VYQLevelData LevelDataForMap(int mapId);
  /// The open load form, or null.
  static VYQGameLoadForm* Current();

  void OnInit(const fw::UserData& userData) override;
  void OnOpen(const fw::UserData& userData) override;
  void OnClose(bool isShutdown, const fw::UserData& userData) override;
  /// Covers the whole screen while a level loads: no popup sound.
  bool PopsUp() const override { return false; }
  void OnUpdate(float elapse, float realElapse) override;

  /// Runs at most once per opening.
  void FinishLoading();
  /// The retry-or-home dialog; `retry` replaces the picture pre-download as the retry step.
  void ShowLoadFailed(std::function<void()> retry = nullptr);
  void PreDownloadPicture();
  void OnGoHomeClick();

  float Progress() const { return mProgress; }
  bool Done() const { return mDone; }
  bool Loaded() const { return mLoaded; }
  /// Whether the home background video shows (else the cover image).
  bool BackgroundVideoShown() const { return mBgVideo && mBgVideo->activeSelf(); }
  bool CoverShown() const { return mCover && mCover->gameObject()->activeSelf(); }
  const VYQLevelData& LevelData() const { return mLevelData; }
  /// The progress text and bar as shown.
  const std::string& ProgressText() const;
  float BarFill() const;

  template <class B>
  static void Reflect(B& b) {
    UGuiForm::Reflect(b);
  }

 private:
  void OnDownloadResult(int status);
  void ShowBackground();
  bool VideoIsThere() const;
  void ShowProgress();

  VYQLevelData mLevelData;
  bool mHasLevel = false;
  std::function<void()> mCallBack;
  float mProgress = 0;
  float mProgressTarget = 99;
  bool mDone = false;
  bool mLoaded = false;
  bool mFailShown = false;
  float mWaited = 0;
  eng::Ref<eng::Image> mSlider, mCover;
  eng::Ref<eng::Text> mProgressTxt;
  eng::Ref<eng::GameObject> mBgVideo;
  std::mt19937 mRandom{12006};
  /// Bumped at every opening, so a late download answer of an earlier opening is dropped.
  int mOpening = 0;
  static inline eng::Ref<VYQGameLoadForm> s_current;
};
