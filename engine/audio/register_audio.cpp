#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/reflect.h"

namespace eng {

// Components and data classes of this module that prefabs may name.
void RegisterAudioTypes() {
  TypeRegistry::Get().RegisterComponent<AudioSource>("AudioSource");
  AudioClip::RegisterLoader();
}

}  // namespace eng
