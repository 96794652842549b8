// ProcedureUpdateResource: brings the resource group "Base" up to date after the version check,
// with a progress form (share of bytes fetched, count of finished resources), then hands over to
// the preload. A failed update restarts up to three times, after pauses of 1, 2 and 4 s of the wall
// clock so a failing server is not asked again at once; the fourth failure in a row shows a confirm dialog
// whose either button restarts it (one round, at once: the player asked). Within a round the
// resource module paces the files' own retries.
// VYQUpdateResourceForm and VYQPConfirmForm: the two start-up forms, plain components on objects
// made from the start scene's templates (VYQBuiltinDataComponentGame), not forms of the UI module.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "startup/procedure/procedure_base.h"

namespace eng {
class Image;
class Text;
class GameObject;
}  // namespace eng

class VYQUpdateResourceForm : public eng::Component {
  ENG_COMPONENT(VYQUpdateResourceForm)
 public:
  /// Progress 0..1 and the status line ("Downloading 1.2 MB of 3.4 MB"); shows the card, the text
  /// and the bar the first time.
  void SetProgress(float progress, const std::string& description);
  eng::Text* descriptionText() const { return m_DescriptionText.get(); }
  eng::Image* progressSlider() const { return m_ProgressSlider.get(); }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;

 private:
  eng::Ref<eng::Text> m_DescriptionText;
  eng::Ref<eng::Image> m_ProgressSlider;
  eng::Ref<eng::GameObject> m_Card, m_CardShadow;
};

class VYQPConfirmForm : public eng::Component {
  ENG_COMPONENT(VYQPConfirmForm)
 public:
  void SetTexts(const std::string& message, const std::string& confirm, const std::string& cancel);
  /// Places the form under the UI module's "UI Form Instances", shows or hides the cancel button and
  /// keeps the answer callback.
  void Show(bool showCancel, std::function<void(bool)> onAnswer);
  /// Calls the callback once with the answer and destroys the form.
  void OnAnswer(bool answer);

  eng::Text* MessageText() const { return m_MessageText.get(); }
  eng::Text* ConfirmText() const { return m_ConfirmText.get(); }
  eng::Text* CancelText() const { return m_CancelText.get(); }

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  void Awake() override;

 private:
  eng::Ref<eng::Text> m_MessageText;
  eng::Ref<eng::Text> m_ConfirmText;
  eng::Ref<eng::Text> m_CancelText;
  std::function<void(bool)> m_OnAnswer;
  bool answered_ = false;
};

class ProcedureUpdateResource : public ProcedureBase {
 public:
  struct UpdateLengthData {
    std::string Name;
    int Length = 0;
  };
  static constexpr const char* kGroup = "Base";
  static constexpr int kMaxRetries = 3;
  /// Pause before the first automatic restart; it doubles for each one after it.
  static constexpr float kFirstRoundPause = 1.0f;
  // The retry dialog's texts: dictionary keys, and the words shown when a key is missing.
  static constexpr const char* kRetryMessageKey = "UpdateRetryMessage";
  static constexpr const char* kRetryConfirmKey = "UpdateRetryConfirm";
  static constexpr const char* kRetryCancelKey = "UpdateRetryCancel";
  static constexpr const char* kRetryMessage = "网络状态不佳";
  static constexpr const char* kRetryConfirm = "重试";
  static constexpr const char* kRetryCancel = "取消";
  // The status line's keys: bytes so far of the total, every byte in, a round waiting to start
  // again, done.
  static constexpr const char* kDownloadingKey = "UpdateDownloading";
  static constexpr const char* kUnpackingKey = "UpdateUnpacking";
  static constexpr const char* kRetryingKey = "UpdateRetrying";
  static constexpr const char* kDoneKey = "UpdateDone";
  /// The bar stops short of full until the group has been updated: all bytes in is not the end.
  static constexpr float kBeforeEnd = 0.99f;

  bool updateResourcesComplete() const { return m_UpdateResourcesComplete; }
  int updateCount() const { return m_UpdateCount; }
  int64_t updateTotalCompressedLength() const { return m_UpdateTotalCompressedLength; }
  int updateSuccessCount() const { return m_UpdateSuccessCount; }
  const std::vector<UpdateLengthData>& updateLengthData() const { return m_UpdateLengthData; }
  VYQUpdateResourceForm* updateResourceForm() const { return m_UpdateResourceForm.get(); }
  VYQPConfirmForm* confirmForm() const { return m_ConfirmForm.get(); }
  int retryCount() const { return m_RetryCount; }
  /// Seconds until a waiting automatic restart (negative when none waits).
  float roundWait() const;
  /// The share shown for `sum` bytes of `total` (0 for a total of 0).
  static float ProgressOf(int64_t sum, int64_t total);
  /// The bar's fill now: the share of the most bytes counted at once in this update (a failed try
  /// drops its bytes until it is back), below 1 until the update is complete; the text shows the
  /// same bytes.
  float shownProgress() const { return m_ShownProgress; }
  int64_t shownBytes() const { return m_ShownBytes; }
  /// A byte count as a player reads it: "0 KB", "640 KB", "3.4 MB".
  static std::string SizeText(int64_t bytes);
  /// `done` of `total` in the total's unit: the part done rounded down and short of the total
  /// until every byte is in ("1.3 MB", "1.4 MB").
  static std::pair<std::string, std::string> SizeTexts(int64_t done, int64_t total);
  /// The status line for `sum` bytes of `total` in the current language.
  static std::string DownloadText(int64_t sum, int64_t total);

  /// Makes an object from a template prefab under `parent` (null when the template is missing).
  static eng::GameObject* FromTemplate(const std::string& prefab, eng::GameObject* parent);

 protected:
  void OnEnter(fw::ProcedureOwner& owner) override;
  void OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) override;
  void OnLeave(fw::ProcedureOwner& owner, bool isShutdown) override;

 private:
  void StartUpdateResources();
  void Complete();
  void OnCheckResourcesComplete(int movedCount, int removedCount, int updateCount, int64_t updateTotalLength,
                                int64_t updateTotalCompressedLength);
  void OnUpdateResourcesComplete(const std::string& groupName, bool result);
  void OnRetryAnswer(bool answer);
  void RefreshProgress();
  UpdateLengthData* Entry(const std::string& name);
  void OnResourceUpdateStart(const void* sender, const fw::GameEventArgs& e);
  void OnResourceUpdateChanged(const void* sender, const fw::GameEventArgs& e);
  void OnResourceUpdateSuccess(const void* sender, const fw::GameEventArgs& e);
  void OnResourceUpdateFailure(const void* sender, const fw::GameEventArgs& e);

  bool m_UpdateResourcesComplete = false;
  int m_CompleteFrame = 0;
  int m_UpdateCount = 0;
  int64_t m_UpdateTotalCompressedLength = 0;
  int m_UpdateSuccessCount = 0;
  std::vector<UpdateLengthData> m_UpdateLengthData;
  eng::Ref<VYQUpdateResourceForm> m_UpdateResourceForm;
  eng::Ref<VYQPConfirmForm> m_ConfirmForm;
  int m_RetryCount = 0;
  float m_ShownProgress = 0;
  int64_t m_ShownBytes = 0;  // the most bytes counted at once in this update
  double m_RoundAt = -1;  // wall-clock time of a waiting automatic restart (fw::net::WallSeconds)
  bool m_Active = false;
  int m_Entry = 0;
  fw::ProcedureOwner* m_Owner = nullptr;
};
