/*
 * Asks mouse button 0 first and falls back to touch 0, so either source can answer true; a touch
 * in its Began phase alone counts as neither held nor released.
 */
#include "play/board/vyq_input_controller.h"

#include "engine/input/input.h"

bool VYQInputController::IsPrimaryReleased() {
  if (eng::Input::GetMouseButtonUp(0)) return true;
  if (eng::Input::touchCount() == 0) return false;
  const eng::TouchPhase ph = eng::Input::GetTouch(0).phase;
  return ph == eng::TouchPhase::Ended || ph == eng::TouchPhase::Canceled;
}

bool VYQInputController::IsPrimaryHeld() {
  if (eng::Input::GetMouseButton(0)) return true;
  if (eng::Input::touchCount() == 0) return false;
  const eng::TouchPhase ph = eng::Input::GetTouch(0).phase;
  return ph == eng::TouchPhase::Moved || ph == eng::TouchPhase::Stationary;
}
