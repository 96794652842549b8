// The image node against a recording picture service: the same picture (row id and variant) is
// not asked again, another one cancels the load in flight or releases the loaded one first, a
// late result of an earlier picture leaves the current one alone, disabling releases, records with
// InfoId 0 change nothing, local pictures load as assets, and saving to the gallery reports success.
#include "tests/ui/widget_fixture.h"

#include "engine/render/texture.h"
#include "ui/images/vyq_image_node.h"

namespace {
using namespace eng;
using widget_test::WidgetTest;

class ImageNodeTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    AddPictureRows({{5, "p5", "LVGP", 0}, {6, "p6", "LVGP", 0}, {8, "p8", "DRAW", 1}});
    GameObject* go = UiObject("Picture", {400, 400});
    go->AddComponent<Image>();
    node = go->AddComponent<VYQImageNode>();
    Frames(1);
  }
  VYQImageNode* node = nullptr;
};

TEST_F(ImageNodeTest, SamePictureIsKeptAnotherOneCancelsOrReleasesFirst) {
  node->SetImage(FindImageInfo(5), "p5", true, false);
  node->SetImage(FindImageInfo(5), "other name", true, true);
  EXPECT_EQ(images.calls, (std::vector<std::string>{"load 5 S p5"})) << "same id and variant: nothing";
  EXPECT_TRUE(node->Loading());

  // The large variant of the same picture is another picture.
  node->SetImage(FindImageInfo(5), "p5", false, false);
  EXPECT_EQ(images.calls, (std::vector<std::string>{"load 5 S p5", "cancel 5 S p5", "load 5 L p5"}));

  images.pendingLoads[0](CALL_SUCCESS, "old");  // a late answer of the cancelled load
  EXPECT_TRUE(node->Loading()) << "a late result leaves the current picture loading";
  images.pendingLoads[1](CALL_SUCCESS, "p5/L");
  EXPECT_FALSE(node->Loading());

  node->SetImage(FindImageInfo(6), "p6", false, false);
  EXPECT_EQ(images.calls.back(), "load 6 L p6");
  EXPECT_EQ(images.calls[images.calls.size() - 2], "release 5 L p5") << "a loaded picture is released";

  images.calls.clear();
  images.pendingLoads[2](CALL_FALIED, "p6/L");
  EXPECT_TRUE(node->Loading()) << "a failed load stays loading";
  node->gameObject()->SetActive(false);
  EXPECT_EQ(images.calls, (std::vector<std::string>{"cancel 6 L p6"}));
  EXPECT_EQ(node->Row(), nullptr);
  images.calls.clear();
  node->gameObject()->SetActive(true);
  node->gameObject()->SetActive(false);
  EXPECT_EQ(images.calls, (std::vector<std::string>{"cancel 0 L p6"})) << "no row: the service is asked with none";
}

TEST_F(ImageNodeTest, RecordsWithoutARowChangeNothing) {
  VYQImageData none;
  none.InfoId = 0;
  node->SetImageData(&none, true, false);
  node->SetImageData(nullptr, true, false);
  EXPECT_FALSE(node->GetImage()->preserveAspect()) << "not even the aspect setting";
  VYQImageData missing;
  missing.InfoId = 404;
  node->SetImageData(&missing, true, false);
  EXPECT_TRUE(node->GetImage()->preserveAspect());
  EXPECT_TRUE(images.calls.empty());
  VYQImageData rec;
  rec.InfoId = 6;
  rec.ImageName = "p6_alt";
  node->SetImageData(&rec, true, false);
  EXPECT_EQ(images.calls, (std::vector<std::string>{"load 6 S p6_alt"}));
}

TEST_F(ImageNodeTest, LocalPicturesLoadAsAssetsAndStayRequested) {
  node->SetImage(FindImageInfo(8), "p8", true, false);
  EXPECT_EQ(images.calls, (std::vector<std::string>{"local 8"}));
  EXPECT_TRUE(node->Loading());
}

TEST_F(ImageNodeTest, SavingToTheGalleryReportsASuccess) {
  node->SaveToGallery(1);
  EXPECT_EQ(gallery.saved, 0) << "nothing shown, nothing saved";
  node->GetImage()->set_sprite(Sprite::FromTexture(Texture::Create(4, 4, {10, 20, 30, 255})));
  node->SetImage(FindImageInfo(5), "p5", false, false);
  node->SaveToGallery(2);
  EXPECT_EQ(gallery.saved, 1);
  ASSERT_EQ(analys.Count("download_success"), 1);
  EXPECT_EQ(analys.events.back().values["pic_id"], "p5");
  EXPECT_EQ(analys.events.back().values["method"], "2");
  gallery.ok = false;
  node->SaveToGallery(0);
  EXPECT_EQ(analys.Count("download_success"), 1) << "a failed save reports nothing";
}

}  // namespace
