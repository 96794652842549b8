// The main procedure: the last state of the start-up chain, current until the game ends. On entry
// it asks the platform to start its SDK, reports the start, starts the game's services in their one
// order and opens the first screen: the level load form of level 1 for a player still on it, else
// the home form; a jump of the start (StartJump) opens its level or form instead. While it runs it watches a time-limited VIP and announces its end.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "startup/procedure/procedure_base.h"

class ProcedureMain : public ProcedureBase {
 public:
  static constexpr int kHomeFormId = 10001;
  static constexpr int kVipChannel = 9000;
  /// The home form's user data at start-up (the LoginEventType of a fresh start).
  static constexpr int kLoginEventStart = 1;

  /// The services' start steps, in the one order every start uses.
  static const std::array<std::string_view, 15>& ServiceOrder();
  /// Starts the services in that order.
  static void StartServices();
  /// Called before each step with its name (tests record the order).
  static std::function<void(std::string_view step)> ServiceStarting;

  void OnEnter(fw::ProcedureOwner& owner) override;
  void OnUpdate(fw::ProcedureOwner& owner, float elapsed, float realElapsed) override;
  void OnLeave(fw::ProcedureOwner& owner, bool isShutdown) override;

  /// Recomputes the VIP watch: a time-limited VIP is watched, a permanent one or none is not.
  void RefreshVipWatch();
  void OnVipReload(const void* sender, const fw::GameEventArgs& e);

  bool watchVip() const { return m_WatchVip; }
  bool lastVipActive() const { return m_LastVipActive; }

 private:
  void OpenFirstScreen();
  bool m_WatchVip = false;
  bool m_LastVipActive = false;
};
