/*
 * On waking, registers whichever clips are set on the object's animation component, adding that
 * component when it is missing; the state map starts out empty.
 */
#include "ui/forms/vyq_clip_animation.h"

#include "engine/animation/animation.h"
#include "engine/scene/game_object.h"

void VYQClipAnimation::Awake() {
  eng::Animation* animation = gameObject()->GetOrAddComponent<eng::Animation>();
  m_Animation = animation;
  if (openClip) animation->AddClip(openClip, kOpenName);
  if (closeClip) animation->AddClip(closeClip, kCloseName);
  m_States.clear();
}

void VYQClipAnimation::OnDestroy() {
  m_States.clear();
  Component::OnDestroy();
}
