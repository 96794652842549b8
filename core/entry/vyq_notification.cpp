/*
 * Turns a push into a pooled event record and hands it to the framework's event component, either
 * queued or at once. Adding and removing handlers first ask that component whether the handler is
 * present. The bus calls fetch the component through one helper, which logs when it is not bound.
 */
#include "core/entry/vyq_notification.h"

#include "core/entry/vyq_game_entry_base.h"
#include "core/log/vyq_debug.h"
#include "framework/event/event_component.h"

VYQEventArgs* VYQEventArgs::Create(int eventId, std::string_view eventType, const fw::UserData& userData) {
  VYQEventArgs* e = fw::ReferencePool::Acquire<VYQEventArgs>();
  e->RestStatus(eventId, eventType, userData);
  return e;
}

void VYQEventArgs::RestStatus(int eventId, std::string_view eventType, const fw::UserData& userData) {
  m_eventId = eventId;
  // The text is copied into the record, so the view passed to Push need not outlive the call
  // although delivery comes later.
  EventType.assign(eventType);
  UserData = userData;
}

void VYQEventArgs::Clear() {
  m_eventId = 0;
  UserData.Reset();
  EventType.clear();
}

UpdateResourceEventArgs* UpdateResourceEventArgs::Create(UpdateResourceEventType type, const fw::UserData& userData) {
  UpdateResourceEventArgs* e = fw::ReferencePool::Acquire<UpdateResourceEventArgs>();
  // Clear leaves this type's fields alone, so a reused record holds its last values until both are
  // set here; a new field needs the same.
  e->Type = type;
  e->UserData = userData;
  return e;
}

namespace {
fw::EventComponent* Events(const char* what) {
  fw::EventComponent* events = VYQGameEntryBase::Event();
  if (!events) VYQDebug::Error(std::string("VYQNotification.") + what + ": the event component is not bound");
  return events;
}
}  // namespace

void VYQNotification::AddNotification(int channel, const fw::EventHandler& handler) {
  fw::EventComponent* events = Events("AddNotification");
  if (events && !events->Check(channel, handler)) events->Subscribe(channel, handler);
}

void VYQNotification::RemoveNotification(int channel, const fw::EventHandler& handler) {
  fw::EventComponent* events = Events("RemoveNotification");
  if (events && events->Check(channel, handler)) events->Unsubscribe(channel, handler);
}

void VYQNotification::Push(const void* sender, int channel, std::string_view name, const fw::UserData& userData) {
  fw::EventComponent* events = Events("Push");
  if (!events) return;
  // The record is taken only after the null test, since without the component nothing would give
  // it back to the pool.
  events->Fire(sender, VYQEventArgs::Create(channel, name, userData));
}

void VYQNotification::PushNow(const void* sender, int channel, std::string_view name, const fw::UserData& userData) {
  fw::EventComponent* events = Events("PushNow");
  if (!events) return;
  events->FireNow(sender, VYQEventArgs::Create(channel, name, userData));
}
