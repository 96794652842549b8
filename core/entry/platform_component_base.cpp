#include "core/entry/platform_component_base.h"

#include "core/entry/vyq_desktop_platform.h"
#include "core/entry/vyq_game_entry_base.h"
#include "framework/debugger/debugger_component.h"

PlatformComponentBase::PlatformComponentBase() = default;
PlatformComponentBase::~PlatformComponentBase() = default;

std::unique_ptr<IVYQPlatform> PlatformComponentBase::CreatePlatform() { return std::make_unique<VYQDesktopPlatform>(); }

IVYQPlatform* PlatformComponentBase::platform() {
  if (!platform_) platform_ = CreatePlatform();
  if (!platform_) platform_ = std::make_unique<VYQDesktopPlatform>();
  return platform_.get();
}

bool PlatformComponentBase::IsDebug() {
  if (!s_isDebug) s_isDebug = platform()->IsDebug();
  if (*s_isDebug) {
    fw::DebuggerComponent* debugger = VYQGameEntryBase::Debugger();
    if (debugger && !debugger->activeWindow()) debugger->set_activeWindow(true);
  }
  return *s_isDebug;
}

void PlatformComponentBase::RecordCustomException(const std::string& name, const std::string& reason,
                                                  const std::string& stackTrace) {
  platform()->RecordCustomException(name, reason, stackTrace);
}

std::string PlatformComponentBase::UniqueIdentifier() { return platform()->UniqueIdentifier(); }

bool PlatformComponentBase::IsIphoneX() { return platform()->IsIphoneX(); }

void PlatformComponentBase::ResetForTests() { s_isDebug.reset(); }
