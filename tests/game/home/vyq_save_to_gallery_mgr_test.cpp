// The gallery saver: its album names and folder, safe and unique file names, and a missing picture
// failing the save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/paths.h"
#include "engine/render/texture.h"
#include "home/video/vyq_save_to_gallery_mgr.h"
#include "tests/game/support/ui_services_fixture.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// Checks the gallery saver's naming helpers first, then three saves in a row whose callbacks fill
// one results list. The list is read right after the calls with no frame run in between, so
// SaveImage has to answer before it returns.
TEST_F(UiServicesTest, TheGallerySaverWritesSafeUniqueFilesIntoItsAlbum) {
  auto* g = VYQSaveToGalleryMgr::Instance();
  EXPECT_EQ(VYQSaveToGalleryMgr::GetAlbumName(1), "VYQImameAlbum");
  EXPECT_EQ(VYQSaveToGalleryMgr::GetAlbumName(9), "VYQAlbum");
  // The climbing "../../" is dropped and only "etc" is left, so the folder stays under
  // UserData()/Gallery.
  EXPECT_EQ(VYQSaveToGalleryMgr::AlbumFolder("../../etc"), eng::Paths::UserData() + "/Gallery/etc");
  const std::string name = VYQSaveToGalleryMgr::MakeFileName();
  ASSERT_EQ(name.size(), 8u + 14u);
  EXPECT_EQ(name.substr(0, 8), "Sorvane_");
  EXPECT_EQ(name.find_first_not_of("0123456789", 8), std::string::npos);

  auto tex = eng::Texture::Create(32, 32, {10, 200, 90, 255});
  std::vector<bool> results;
  g->SaveImage(tex, [&](bool ok) { results.push_back(ok); });
  // Copied before the next save, because LastSavedFile() then names the newer file and the two
  // paths could not be compared.
  const std::string first = g->LastSavedFile();
  g->SaveImage(tex, [&](bool ok) { results.push_back(ok); });
  const std::string second = g->LastSavedFile();
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
  EXPECT_EQ(fs::path(first).parent_path(), fs::path(eng::Paths::UserData() + "/Gallery/VYQImameAlbum"));
  EXPECT_TRUE(fs::exists(first));
  EXPECT_NE(first, second) << "a second save in the same second does not overwrite the first";
  EXPECT_TRUE(fs::exists(second));
  g->SaveImage(nullptr, [&](bool ok) { results.push_back(ok); });
  EXPECT_FALSE(results.back());
}

}  // namespace
}  // namespace gametest
