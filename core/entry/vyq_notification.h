// VYQNotification: the game's publish/subscribe bus over the framework's event component.
//
// A sender pushes a pooled VYQEventArgs (channel, name, user data) on an integer channel; every
// handler subscribed to that channel receives it. Push delivers during the event component's next
// update (the next frame), PushNow before it returns. A handler is a fw::EventHandler, whose
// identity is "the same method of the same object" (EventHandler::Of<&Form::OnEventHandle>(this)):
// adding it twice to a channel keeps one subscription, removing an absent one does nothing.
// Needs VYQGameEntryBase::Event(); without it every call is logged and does nothing. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "framework/base/user_data.h"
#include "framework/event/event_handler.h"
#include "framework/event/game_event_args.h"
#include "framework/pool/reference_pool.h"

/// The bus's event record. Take it from the pool with Create; the event component gives it back.
class VYQEventArgs : public fw::GameEventArgs {
 public:
  VYQEventArgs() = default;
  explicit VYQEventArgs(std::string eventType) : EventType(std::move(eventType)) {}
  VYQEventArgs(int eventId, std::string eventType, fw::UserData userData)
      : m_eventId(eventId), UserData(std::move(userData)), EventType(std::move(eventType)) {}

  /// A pooled record with the three fields set.
  static VYQEventArgs* Create(int eventId, std::string_view eventType, const fw::UserData& userData = {});
  /// Sets the three fields of an existing record.
  void RestStatus(int eventId, std::string_view eventType, const fw::UserData& userData);

  int Id() const override { return m_eventId; }
  /// Channel 0, no name, no user data.
  void Clear() override;

  int m_eventId = 0;
  fw::UserData UserData;
  std::string EventType;
};

/// Kinds of start-up progress carried by UpdateResourceEventArgs (5 to 7 have no names).
enum class UpdateResourceEventType : int {
  LoadConfig = 0,
  LoadAssetsList = 1,
  CheckAssetsList = 2,
  UpdateResourceStart = 3,
  PreloadStart = 4,
  PreloadEnd = 8,
  LoadingDone = 9,
};

/// Start-up progress record, fired on the event component directly; one id for every instance.
class UpdateResourceEventArgs : public fw::GameEventArgs {
  FW_EVENT_ID(UpdateResourceEventArgs)
 public:
  static UpdateResourceEventArgs* Create(UpdateResourceEventType type, const fw::UserData& userData = {});
  void Clear() override {}

  fw::UserData UserData;
  UpdateResourceEventType Type = UpdateResourceEventType::LoadConfig;
};

/// Sign-in record of the same shape (an integer instead of the kind).
class VYQLoginEventArgs : public fw::GameEventArgs {
  FW_EVENT_ID(VYQLoginEventArgs)
 public:
  void Clear() override {}

  fw::UserData UserData;
  int Value = 0;
};

class VYQNotification {
 public:
  /// Subscribes the handler to the channel unless it is already subscribed there.
  static void AddNotification(int channel, const fw::EventHandler& handler);
  /// Unsubscribes the handler when it is subscribed.
  static void RemoveNotification(int channel, const fw::EventHandler& handler);
  static void SubscribeNotification(int channel, const fw::EventHandler& handler) { AddNotification(channel, handler); }
  static void UnsubscribeNotification(int channel, const fw::EventHandler& handler) {
    RemoveNotification(channel, handler);
  }
  /// Delivered during the event component's next update.
  static void Push(const void* sender, int channel, std::string_view name, const fw::UserData& userData = {});
  /// Delivered to every handler before this returns.
  static void PushNow(const void* sender, int channel, std::string_view name, const fw::UserData& userData = {});
};
