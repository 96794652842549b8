/*
 * Keeps a count for each badge kind and updates badges by notification instead of direct calls. A
 * changed count is stored and its kind pushed; an enabled badge ignores other kinds and reads its
 * own count back from the service.
 */
#include "ui/widgets/vyq_reddot.h"

#include "core/entry/vyq_notification.h"
#include "engine/render/material.h"
#include "engine/animation/animation.h"
#include "engine/ui/image.h"

void VYQReddotService::SetReddotCount(VYQReddotEnum kind, int count) {
  auto it = counts.find(kind);
  if (it != counts.end() && it->second == count) return;
  // Stored before the push, because the badges read the count from the service and not from the
  // event.
  counts[kind] = count;
  VYQNotification::Push(this, kChannel, kEventName, int(kind));
}

bool VYQReddotService::HasReddot(VYQReddotEnum kind) const {
  auto it = counts.find(kind);
  return it != counts.end() && it->second > 0;
}

int VYQReddotService::GetReddotCount(VYQReddotEnum kind) const {
  auto it = counts.find(kind);
  return it != counts.end() ? it->second : 0;
}

void VYQReddot::OnEnable() {
  VYQNotification::AddNotification(VYQReddotService::kChannel, fw::EventHandler::Of<&VYQReddot::OnReddotEvent>(this));
  Refresh(mRedType);
}

void VYQReddot::OnDisable() {
  // The handler is built from the same method and object as in OnEnable, so that it names the same
  // subscription.
  VYQNotification::RemoveNotification(VYQReddotService::kChannel,
                                      fw::EventHandler::Of<&VYQReddot::OnReddotEvent>(this));
}

void VYQReddot::OnReddotEvent(const void*, const fw::GameEventArgs& e) {
  auto* args = dynamic_cast<const VYQEventArgs*>(&e);
  // Events of another type or name are skipped before the user data is read as a kind.
  if (!args || args->EventType != VYQReddotService::kEventName) return;
  const int* kind = args->UserData.Get<int>();
  if (!kind) return;
  Refresh(VYQReddotEnum(*kind));
}

void VYQReddot::Bind() {
  if (bound) return;
  bound = true;
  dotImage = GetComponent<eng::Image>();
  dotAnimation = GetComponent<eng::Animation>();
}

void VYQReddot::Refresh(VYQReddotEnum kind) {
  if (kind != mRedType) return;
  Bind();
  const bool on = VYQReddotService::Instance()->HasReddot(kind);
  // Image and animation are each optional; a badge without one of them just switches the other.
  if (auto* img = dotImage.get()) img->set_enabled(on);
  if (auto* anim = dotAnimation.get()) anim->set_enabled(on);
}

bool VYQReddot::IsShown() const {
  auto* img = dotImage.get();
  return img && img->enabled();
}
