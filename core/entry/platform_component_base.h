// PlatformComponentBase: the platform bridge component as the framework core sees it. Each
// operation goes to the native layer behind it (IVYQPlatform), made on first use by
// CreatePlatform; the platform subsystem derives its component from this and returns its own
// native layer there. Without one, the desktop bridge (DesktopPlatform) answers.
#pragma once

#include <memory>
#include <set>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

/// The native SDK layer reached by the platform component.
class IVYQPlatform {
 public:
  virtual ~IVYQPlatform() = default;
  /// Whether the native layer reports a debug build.
  virtual bool IsDebug() = 0;
  /// Sends the stack trace to the native normal log and records a custom exception of that name
  /// and reason in the crash reporting. Must not write through the engine's log (the log capture
  /// calls this for every error line).
  virtual void RecordCustomException(const std::string& name, const std::string& reason,
                                     const std::string& stackTrace) = 0;
  /// The device's unique identifier.
  virtual std::string UniqueIdentifier() = 0;
  /// Passes an action identifier and its parameter text to the native layer's custom method.
  virtual void CustomMethod(const std::string& action, const std::string& param) = 0;
  /// Whether the screen has a notch.
  virtual bool IsIphoneX() = 0;
  /// Initialises the native SDKs of one type (0: the start-up set); nothing on the desktop.
  virtual void InitSdk(int /*type*/) {}
};

class PlatformComponentBase : public eng::Component {
  ENG_COMPONENT(PlatformComponentBase)
 public:
  PlatformComponentBase();
  ~PlatformComponentBase() override;

  /// Asked of the native layer on the first call only and kept for the process. Whenever the answer
  /// is true, the framework's debugger window is made active if it is not.
  bool IsDebug();
  void RecordCustomException(const std::string& name, const std::string& reason, const std::string& stackTrace);
  std::string UniqueIdentifier();
  /// Writes the debug log "CustomMethod eventName: ..." unless the action is the native normal-log
  /// action (VYQConstant::ActionName::LogNormal), then passes both texts to the native layer.
  void CustomMethod(const std::string& action, const std::string& param);
  bool IsIphoneX();
  /// Opens the privacy policy page (the native layer's page action with "privacy").
  void PrivacyPolicy();
  /// Opens the subscription terms page (the same action with "subscribe").
  void OpenSubscribeUrl();
  /// Asks the native layer for the store review (its in-app or store page) with that many stars.
  void GotoReview(int stars);
  /// Asks the native layer to initialise for `type`, at most once per type in a run; false when
  /// that type was already asked.
  virtual bool InitSdk(int type);

  /// The native layer (made on first use).
  IVYQPlatform* platform();
  /// Forgets the debug answer kept for the process (tests).
  static void ResetForTests();

  template <class B>
  static void Reflect(B& b) {
    Component::Reflect(b);
  }

 protected:
  /// Makes the native layer; the desktop bridge by default.
  virtual std::unique_ptr<IVYQPlatform> CreatePlatform();

 private:
  std::unique_ptr<IVYQPlatform> platform_;
  static inline std::optional<bool> s_isDebug;
  static std::set<int>& SdkTypes();
};
