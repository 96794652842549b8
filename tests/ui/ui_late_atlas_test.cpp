// Sprites whose atlas is named by tag in a prefab ("atlas:<tag>#<sprite>"): the engine asks the
// image loader for the atlas once, when a handler is there to answer, the loader loads it as a
// module atlas, and every image waiting on it gets its sprite; a missing atlas or sprite is logged
// once and the images keep drawing nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefab/prefab.h"
#include "engine/render/sprite_atlas_manager.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "framework/resource/resource_component.h"
#include "ui_fixture.h"

namespace {

using namespace uitest;
using eng::SpriteAtlasManager;

struct LateAtlasTest : UIFixture {
  void TearDown() override {
    UIUtils::ImageCache()->UnregisterAtlasHandler();
    UIFixture::TearDown();
  }
  // A card built from prefab text, as a form's asset would be, its image showing `sprite`.
  eng::Image* Card(const std::string& sprite) {
    auto prefab = eng::Prefab::Parse(R"({"name": "Card", "transform": {"type": "RectTransform", "sizeDelta": [50, 50]},
                                         "components": [{"type": "Image", "sprite": ")" +
                                         sprite + R"("}]})",
                                     "late-atlas-card");
    eng::GameObject* card = eng::Instantiate(prefab, root->transform());
    return card ? card->GetComponent<eng::Image>() : nullptr;
  }
  // Triangles of the image's mesh as the canvas would draw it now (rebuilt only when marked dirty).
  static int Triangles(eng::Image* image) {
    image->Rebuild();
    return int(image->meshIndices().size() / 3);
  }
};

}  // namespace

TEST_F(LateAtlasTest, AnImageWaitingOnALateAtlasGetsItsSpriteThroughTheLoader) {
  eng::Image* coin = Card("atlas:Props#coin");
  ASSERT_NE(coin, nullptr);
  ASSERT_NE(coin->sprite(), nullptr);
  EXPECT_TRUE(coin->sprite()->waitingForAtlas());
  EXPECT_EQ(Triangles(coin), 0) << "a waiting sprite draws nothing";
  EXPECT_EQ(SpriteAtlasManager::RequestCount("Props"), 0) << "asked before anyone answers";

  // The entry starts answering: the waiting atlas is asked for and loaded as a module atlas.
  UIUtils::ImageCache()->RegisterAtlasHandler();
  EXPECT_EQ(SpriteAtlasManager::RequestCount("Props"), 1);
  EXPECT_TRUE(UIUtils::IsLoading("Props"));
  ASSERT_TRUE(FramesUntil([&] { return !coin->sprite()->waitingForAtlas(); }));
  EXPECT_EQ(coin->sprite()->rect.width, 128.0f);
  EXPECT_EQ(coin->sprite()->rect.x, 0.0f);
  EXPECT_TRUE(UIUtils::HasCachedAtlas("Props"));
  EXPECT_EQ(Triangles(coin), 2) << "the image was not redrawn when its sprite arrived";

  // Another sprite of the arrived atlas is there at once, with no new request or load.
  eng::Image* gem = Card("atlas:Props#gem");
  EXPECT_FALSE(gem->sprite()->waitingForAtlas());
  EXPECT_EQ(gem->sprite()->rect.x, 128.0f);
  EXPECT_EQ(Card("atlas:Props#gem")->sprite(), gem->sprite()) << "one sprite per tag and name";
  EXPECT_EQ(SpriteAtlasManager::RequestCount("Props"), 1);
  EXPECT_EQ(VYQGameEntryBase::Resource()->AssetUseCount(
                "Assets/GameMain/VYQResources/Modules/Props/Atlas/Props.spriteatlas"),
            1);
}

TEST_F(LateAtlasTest, AMissingAtlasOrSpriteIsLoggedOnceAndKeepsThePlaceholder) {
  LogCapture log;
  UIUtils::ImageCache()->RegisterAtlasHandler();
  eng::Image* first = Card("atlas:Nowhere#a");
  eng::Image* second = Card("atlas:Nowhere#b");
  ASSERT_TRUE(FramesUntil([&] { return !UIUtils::IsLoading("Nowhere"); }));
  Frames(5);
  eng::Image* later = Card("atlas:Nowhere#a");
  Frames(5);
  EXPECT_EQ(log.Count("Can not load Atlas 'Nowhere'"), 1);
  EXPECT_EQ(SpriteAtlasManager::RequestCount("Nowhere"), 1);
  for (eng::Image* image : {first, second, later}) EXPECT_TRUE(image->sprite()->waitingForAtlas());
  EXPECT_EQ(Triangles(later), 0);

  // A name the arrived atlas lacks stays a placeholder, logged once; a path without a sprite name
  // gives no sprite.
  eng::Image* star = Card("atlas:Props#star");
  ASSERT_TRUE(FramesUntil([&] { return SpriteAtlasManager::IsBound("Props"); }));
  Card("atlas:Props#star");
  EXPECT_TRUE(star->sprite()->waitingForAtlas());
  EXPECT_EQ(log.Count("has no sprite 'star'"), 1);
  EXPECT_EQ(Card("atlas:Props")->sprite(), nullptr);
  EXPECT_TRUE(log.Contains("expected atlas:<atlas tag>#<sprite name>"));
}
