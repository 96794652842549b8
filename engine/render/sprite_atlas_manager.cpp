/*
 * Hands out sprites by atlas tag before the atlas exists and fills them in place when it arrives.
 * The functions share one static State: GetSprite creates the placeholder and calls Ask, Ask
 * passes the tag to the first handler with an action, and that action ends in Bind, which fills
 * the placeholders and tells the listener. Callers hold the same Sprite objects as the table, so
 * filling them is what makes the picture appear. No lock guards the state, so calls must not
 * overlap between threads.
 */
#include "engine/render/sprite_atlas_manager.h"

#include <map>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/log.h"

namespace eng {

namespace {

struct TagState {
  std::map<std::string, std::shared_ptr<Sprite>> sprites;
  std::shared_ptr<SpriteAtlas> atlas;
  int requests = 0;
};

struct HandlerEntry {
  int id;
  SpriteAtlasManager::RequestHandler handler;
};

struct State {
  std::unordered_map<std::string, TagState> tags;
  std::vector<HandlerEntry> handlers;
  std::function<void(const std::string&)> listener;
  int nextId = 0;
  // Bumped by Reset, so an action of a forgotten request does nothing.
  int generation = 0;
};

State& S() {
  static State s;
  return s;
}

// Copies fields instead of swapping pointers, because callers already hold the placeholder; its
// name and lateAtlasTag stay.
void Fill(Sprite& placeholder, const Sprite& from) {
  placeholder.texture = from.texture;
  placeholder.rect = from.rect;
  placeholder.pivot = from.pivot;
  placeholder.pixelsPerUnit = from.pixelsPerUnit;
  placeholder.border = from.border;
}

void Ask(const std::string& tag) {
  State& s = S();
  if (s.handlers.empty()) return;
  TagState& t = s.tags[tag];
  if (t.requests > 0 || t.atlas) return;
  // Counted before the handler is called, so a handler that asks for another sprite of this tag
  // while it runs does not start a second request.
  ++t.requests;
  const int generation = s.generation;
  // Copied: the handler may add or remove handlers while it runs.
  SpriteAtlasManager::RequestHandler handler = s.handlers.front().handler;
  handler(tag, [tag, generation](std::shared_ptr<SpriteAtlas> atlas) {
    if (generation != S().generation) return;
    if (!atlas) {
      Log::Error("late atlas '" + tag + "' did not arrive; its sprites stay empty");
      return;
    }
    SpriteAtlasManager::Bind(tag, atlas);
  });
}

}  // namespace

int SpriteAtlasManager::AddRequestHandler(RequestHandler handler) {
  State& s = S();
  const int id = ++s.nextId;
  s.handlers.push_back({id, std::move(handler)});
  if (s.handlers.size() == 1) {
    // Tags are gathered first because a handler may add tags while it runs, which could rehash the
    // map under the loop.
    std::vector<std::string> waiting;
    for (auto& [tag, t] : s.tags)
      if (!t.atlas && t.requests == 0) waiting.push_back(tag);
    for (const std::string& tag : waiting) Ask(tag);
  }
  return id;
}

void SpriteAtlasManager::RemoveRequestHandler(int id) {
  auto& h = S().handlers;
  for (auto it = h.begin(); it != h.end(); ++it)
    if (it->id == id) {
      h.erase(it);
      return;
    }
}

bool SpriteAtlasManager::HasRequestHandler() { return !S().handlers.empty(); }

std::shared_ptr<Sprite> SpriteAtlasManager::GetSprite(const std::string& tag, const std::string& spriteName) {
  TagState& t = S().tags[tag];
  auto& slot = t.sprites[spriteName];
  if (slot) return slot;
  slot = std::make_shared<Sprite>();
  slot->set_name(spriteName);
  slot->lateAtlasTag = tag;
  std::shared_ptr<Sprite> sprite = slot;  // the map may change while the handler runs
  if (t.atlas) {
    if (auto from = t.atlas->HasSprite(spriteName) ? t.atlas->GetSprite(spriteName) : nullptr) Fill(*sprite, *from);
    else Log::Warning("late atlas '" + tag + "' has no sprite '" + spriteName + "'");
    return sprite;
  }
  Ask(tag);
  return sprite;
}

void SpriteAtlasManager::Bind(const std::string& tag, const std::shared_ptr<SpriteAtlas>& atlas) {
  if (!atlas) return;
  State& s = S();
  TagState& t = s.tags[tag];
  // Binding the same atlas again does nothing; a different one refills the placeholders already
  // handed out.
  if (t.atlas == atlas) return;
  t.atlas = atlas;
  for (auto& [name, sprite] : t.sprites) {
    if (atlas->HasSprite(name)) Fill(*sprite, *atlas->GetSprite(name));
    else Log::Warning("late atlas '" + tag + "' has no sprite '" + name + "'");
  }
  if (s.listener) s.listener(tag);
}

bool SpriteAtlasManager::IsBound(const std::string& tag) {
  // Looked up with find, since operator[] would create a tag that a later AddRequestHandler could
  // then ask for.
  auto it = S().tags.find(tag);
  return it != S().tags.end() && it->second.atlas != nullptr;
}

int SpriteAtlasManager::RequestCount(const std::string& tag) {
  auto it = S().tags.find(tag);
  return it == S().tags.end() ? 0 : it->second.requests;
}

void SpriteAtlasManager::SetBoundListener(std::function<void(const std::string& tag)> listener) {
  S().listener = std::move(listener);
}

void SpriteAtlasManager::Reset() {
  State& s = S();
  s.tags.clear();
  ++s.generation;
}

void SpriteAtlasManager::RegisterLoader() {
  Assets::RegisterScheme(
      kScheme, std::type_index(typeid(Sprite)),
      [](const std::string& path) -> std::shared_ptr<Asset> {
        const std::string rest = path.substr(std::char_traits<char>::length(kScheme));
        const auto hash = rest.find('#');
        // For atlas:Props#icon the rest is Props#icon with the mark at 5, giving tag Props and
        // name icon. An empty tag or an empty name is refused; a further # stays in the name.
        if (hash == std::string::npos || hash == 0 || hash + 1 == rest.size()) {
          Log::Error("late sprite '" + path + "': expected atlas:<atlas tag>#<sprite name>");
          return nullptr;
        }
        return GetSprite(rest.substr(0, hash), rest.substr(hash + 1));
      },
      [] { Reset(); });
}

}  // namespace eng
