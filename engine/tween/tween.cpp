#include "engine/tween/tween.h"

namespace eng {

namespace {
TweenManager* gTweens = nullptr;
}

TweenManager::TweenManager() { gTweens = this; }
TweenManager::~TweenManager() {
  if (gTweens == this) gTweens = nullptr;
}
TweenManager& TweenManager::Current() { return *gTweens; }
bool TweenManager::HasCurrent() { return gTweens != nullptr; }
void TweenManager::Update(float, float) {}

}  // namespace eng
