// Late-bound sprite atlases: sprites that name their atlas by tag ("atlas:Props#icon" in a prefab)
// instead of by file, so the atlas is found and loaded by whoever answers the request (the game's
// image loader), not by the engine.
//
// The first time a sprite of a tag is asked for, the engine hands out a placeholder sprite (no
// texture; images and sprite renderers draw nothing while it waits) and asks the request handler
// for the tag once, with an action that takes the atlas. When the action runs with the atlas, every
// placeholder of the tag takes its sprite's texture, rect, pivot, pixels per unit and border, and
// the bound listener is told (the UI redraws images showing them). A sprite name the atlas lacks is
// logged and stays a placeholder. No handler yet: the tag waits and is asked for as soon as a
// handler is added. An atlas that never comes (the handler could not load it) is asked for once
// and its sprites stay placeholders.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace eng {

class SpriteAtlasManager {
 public:
  using AtlasAction = std::function<void(std::shared_ptr<SpriteAtlas>)>;
  using RequestHandler = std::function<void(const std::string& tag, AtlasAction action)>;

  /// Path prefix of late-bound sprites: "atlas:<tag>#<sprite name>".
  static constexpr const char* kScheme = "atlas:";

  /// The first handler added answers; the others wait their turn (when it is removed).
  /// Tags waiting for a handler are asked for at once. Returns an id for RemoveRequestHandler.
  static int AddRequestHandler(RequestHandler handler);
  static void RemoveRequestHandler(int id);
  static bool HasRequestHandler();

  /// The sprite `spriteName` of the atlas `tag`: bound at once when the atlas has arrived, else a
  /// placeholder that is filled when it does. The same object for the same tag and name.
  static std::shared_ptr<Sprite> GetSprite(const std::string& tag, const std::string& spriteName);
  /// Binds the atlas to its tag now (what a handler's action does).
  static void Bind(const std::string& tag, const std::shared_ptr<SpriteAtlas>& atlas);

  /// The atlas has arrived for the tag.
  static bool IsBound(const std::string& tag);
  /// How many times the handlers were asked for the tag (0 or 1 until Reset).
  static int RequestCount(const std::string& tag);

  /// Told the tag after its placeholders were filled. One listener (the UI module's).
  static void SetBoundListener(std::function<void(const std::string& tag)> listener);

  /// Forgets every tag, placeholder and atlas (the handlers and the listener stay). The asset cache
  /// does this when it lets go of everything.
  static void Reset();

  /// Registers the "atlas:" path scheme for sprites.
  static void RegisterLoader();
};

}  // namespace eng
