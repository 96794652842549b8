#include "engine/scene/reflect.h"
#include "engine/text/font.h"
#include "engine/text/text_renderer.h"

namespace eng {

// Components and data classes of this module that prefabs may name, and the font loader.
void RegisterTextTypes() {
  TypeRegistry::Get().RegisterComponent<TextRenderer>("TextRenderer");
  RegisterFontLoader();
}

}  // namespace eng
