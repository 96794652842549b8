// Render assets without a device: mesh builders, textures, sprites, atlases, materials, the draw list,
// and loading them by "Assets/..." path and from prefab fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/assets/asset.h"
#include "engine/core/paths.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/image_header.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"
#include "engine/scene/game_object.h"
#include "engine/text/text_renderer.h"

using namespace eng;

namespace {

// Area totals for one mesh. Sloped faces that look toward the camera count in front at their
// projected size, while side and back hold true areas.
struct FaceAreas {
  float front = 0;    // camera-facing area projected on the xy plane
  float side = 0;     // area of faces with normal in the xy plane
  float back = 0;
  int inward = 0;     // triangles whose winding disagrees with the stored normal
};

// Puts each triangle of every submesh into exactly one bucket, chosen by the z of its geometric
// normal; -z faces the camera. The 1e-4 band around zero keeps rounding from moving a wall into
// front or back.
FaceAreas Measure(const Mesh& m) {
  FaceAreas a;
  for (int sub = 0; sub < m.subMeshCount(); ++sub) {
    const auto& t = m.GetTriangles(sub);
    for (size_t i = 0; i < t.size(); i += 3) {
      Vector3 p0 = m.vertices[size_t(t[i])], p1 = m.vertices[size_t(t[i + 1])], p2 = m.vertices[size_t(t[i + 2])];
      // The cross product is twice the triangle's area in length and points along the normal its
      // winding implies, hence the factors of 0.5 below.
      Vector3 c = Vector3::Cross(p1 - p0, p2 - p0);
      // Only the first corner's stored normal is compared. The <= also counts degenerate
      // triangles, whose cross product is zero.
      if (Vector3::Dot(c, m.normals[size_t(t[i])]) <= 0) ++a.inward;
      float area = c.magnitude() * 0.5f;
      Vector3 n = c.normalized();
      // Half of |c.z| is the triangle's area seen straight on. A 45 degree bevel of true area 1.41
      // adds 1, so bevels and flat fronts together add up to the plain footprint.
      if (n.z < -1e-4f) a.front += std::fabs(c.z) * 0.5f;
      else if (n.z > 1e-4f) a.back += area;
      else a.side += area;
    }
  }
  return a;
}

}  // namespace

TEST(RenderMesh, BoxHasTwelveOutwardTriangles) {
  auto box = Mesh::CreateBox({2, 4, 6}, {1, 0, 0});
  // Six faces of two triangles give 12, and four vertices per face give 24: corners are not shared
  // between faces, so each can carry its own face's normal.
  EXPECT_EQ(box->triangleCount(), 12);
  EXPECT_EQ(box->vertexCount(), 24);
  EXPECT_EQ(box->bounds().center, (Vector3{1, 0, 0}));
  EXPECT_EQ(box->bounds().size(), (Vector3{2, 4, 6}));
  const auto& t = box->GetTriangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    Vector3 a = box->vertices[size_t(t[i])], b = box->vertices[size_t(t[i + 1])], c = box->vertices[size_t(t[i + 2])];
    Vector3 centroid = (a + b + c) / 3.0f;
    // In a convex box the line from the centre to a triangle's centroid points outward, so a
    // positive dot product means outward winding. The box's centre is subtracted because the box
    // does not sit at the origin.
    EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), centroid - Vector3{1, 0, 0}), 0) << "triangle " << i / 3;
  }
}

TEST(RenderMesh, ExtrudedCellsCoverTheirFootprintOnce) {
  struct Case {
    const char* name;
    std::vector<Vector2Int> cells;
    // Cell sides with no neighbouring cell. The L has 3 * 4 = 12 sides less 2 for each of its 2
    // shared edges, so 8; the ring has 32 - 16 = 16, of which 4 line the hole.
    int boundaryEdges;
  };
  const Case cases[] = {
      {"single", {{0, 0}}, 4},
      {"bar", {{0, 0}, {1, 0}, {2, 0}}, 8},
      {"L with a concave corner", {{0, 0}, {1, 0}, {0, 1}}, 8},
      {"ring (hole in the middle)", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, 16},
      {"duplicates ignored", {{0, 0}, {0, 0}, {1, 0}}, 6},
  };
  for (float bevel : {0.0f, 0.12f}) {
    for (const Case& c : cases) {
      // With these sizes a cell covers 0.5 * 0.5 = 0.25, and the mesh spans z from -0.2 to -0.2 +
      // 0.4 = 0.2, which the checks below rely on.
      Mesh::ExtrudeOptions o;
      o.cellSize = 0.5f;
      o.depth = 0.4f;
      o.frontZ = -0.2f;
      o.bevel = bevel;
      auto m = Mesh::CreateExtrudedCells(c.cells, o);
      // The set drops repeated cells, so the expected area of the duplicates case is that of two
      // cells, not three.
      std::set<Vector2Int> unique(c.cells.begin(), c.cells.end());
      FaceAreas a = Measure(*m);
      SCOPED_TRACE(std::string(c.name) + (bevel > 0 ? " bevelled" : " sharp"));
      EXPECT_EQ(a.inward, 0);
      // Front plus bevels cover each cell exactly once seen from the camera: no gaps, no overlaps.
      EXPECT_NEAR(a.front, float(unique.size()) * 0.25f, 1e-4f);
      // Outline walls run from the bevel's back edge to the back.
      EXPECT_NEAR(a.side, float(c.boundaryEdges) * 0.5f * (0.4f - bevel), 1e-4f);
      // The back option is left at its default here, which gives no back faces; the walls alone
      // carry the bounds to z = 0.2.
      EXPECT_EQ(a.back, 0);
      EXPECT_NEAR(m->bounds().min().z, -0.2f, 1e-5f);
      EXPECT_NEAR(m->bounds().max().z, 0.2f, 1e-5f);
      // Without a bevel there are two triangles per cell front and two per wall: a single cell
      // gives 2 + 8 = 10. Bevels change the count, so it is checked only for sharp meshes.
      if (bevel == 0) {
        EXPECT_EQ(m->triangleCount(), 2 * int(unique.size()) + 2 * c.boundaryEdges);
      }
    }
  }
  // The other options keep their defaults, and two cells are expected to give a back area of 2, so
  // a default cell covers one square unit.
  Mesh::ExtrudeOptions withBack;
  withBack.back = true;
  FaceAreas a = Measure(*Mesh::CreateExtrudedCells({{0, 0}, {1, 0}}, withBack));
  EXPECT_NEAR(a.back, 2.0f, 1e-4f);
  // No cells gives an empty mesh rather than null, so the result can be dereferenced.
  EXPECT_EQ(Mesh::CreateExtrudedCells({}, withBack)->vertexCount(), 0);
}

TEST(RenderMesh, BadTrianglesAreRejected) {
  Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.SetTriangles({0, 1, 2});
  m.SetTriangles({0, 1, 5});  // out of range: kept the old list
  EXPECT_EQ(m.GetTriangles(), (std::vector<int>{0, 1, 2}));
  m.SetTriangles({0, 1});  // not a multiple of three
  EXPECT_EQ(m.triangleCount(), 1);
  // Writing submesh 2 when only submesh 0 exists grows the list to three and leaves submesh 1
  // empty. The joined list then holds 3 + 0 + 3 = 6 indices.
  m.SetTriangles({2, 1, 0}, 2);
  EXPECT_EQ(m.subMeshCount(), 3);
  EXPECT_EQ(m.triangles().size(), 6u);
  // Text that is not JSON and JSON that does not describe a usable mesh both end in null; here the
  // vertex has two numbers instead of three.
  EXPECT_TRUE(Mesh::FromJson("{\"vertices\":[[0,0]]}", "bad") == nullptr);
  EXPECT_TRUE(Mesh::FromJson("not json", "bad") == nullptr);
}

TEST(RenderTexture2D, PixelsCountRowsFromTheBottom) {
  auto t = Texture::Create(4, 2, {0, 0, 0, 255});
  t->SetPixel(1, 0, {255, 0, 0, 255});  // bottom row
  EXPECT_EQ(t->GetPixel(1, 0), (Color32{255, 0, 0, 255}));
  // Pixel y counts up and image rows count down, so y = 0 in a texture 2 high is image row 2 - 1 -
  // 0 = 1.
  EXPECT_EQ(t->image().At(1, 1), (Color32{255, 0, 0, 255})) << "the image stores the top row first";
  auto px = t->GetPixels32();
  ASSERT_EQ(px.size(), 8u);
  // The array also starts at the bottom row: pixel (1,0) is at 0 * 4 + 1 = 1.
  EXPECT_EQ(px[1].r, 255);
  // Each axis clamps by itself: x -5 becomes 0 and y 99 becomes 1.
  EXPECT_EQ(t->GetPixel(-5, 99), t->GetPixel(0, 1)) << "out-of-range reads clamp";
  // u 0.5 * 4 = 2.0 lies between the centres 1.5 and 2.5, and v 0.25 * 2 = 0.5 is the centre of
  // the bottom row. Red is therefore the mean of 1 and 0.
  Color mid = t->GetPixelBilinear(0.5f, 0.25f);  // halfway between the centres of (1,0) and (2,0)
  EXPECT_NEAR(mid.r, 0.5f, 0.02f);

  std::string png;
  // PNG is lossless, so every pixel must survive the round trip. JPEG is lossy, so only its width
  // is compared further down.
  ASSERT_TRUE(t->EncodeToPNG(png));
  auto back = Texture::Decode(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetPixels32(), t->GetPixels32());
  std::string jpg;
  ASSERT_TRUE(t->EncodeToJPG(jpg, 95));
  EXPECT_EQ(Texture::Decode(jpg)->width(), 4);

  EXPECT_EQ(Texture::Decode("garbage"), nullptr);
  EXPECT_EQ(Texture::Decode(""), nullptr);
  EXPECT_FALSE(t->LoadImage("garbage"));
  EXPECT_EQ(t->width(), 4) << "a failed load keeps the old contents";
}

TEST(RenderTexture2D, GreyVariantIsCachedUntilChanged) {
  auto t = Texture::Create(2, 2, {255, 0, 0, 200});
  // The variant comes back as a plain pointer, and asking again without a change must give the
  // same one, not a second conversion.
  Texture* g = t->GetGreyVariant();
  Color32 p = g->GetPixel(0, 0);
  EXPECT_EQ(p.r, p.g);
  EXPECT_EQ(p.r, 76);  // 0.299 * 255
  // Alpha is carried over as it is; only the colour channels are replaced by the weighted grey.
  EXPECT_EQ(p.a, 200);
  EXPECT_EQ(t->GetGreyVariant(), g);
  t->SetPixel(0, 0, {0, 0, 255, 255});
  t->Apply();
  // The variant is requested again after the change instead of being read through g; nothing here
  // shows that g stays valid once the texture has changed.
  EXPECT_EQ(t->GetGreyVariant()->GetPixel(0, 0).b, 29);  // 0.114 * 255
}

TEST(RenderTexture2D, SvgRasterisesAtTheRequestedSize) {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='5' fill='#00ff00'/></svg>";
  auto own = Texture::Decode(svg);
  ASSERT_TRUE(own);
  // Without a requested size the SVG's own width and height are used.
  EXPECT_EQ(own->width(), 10);
  auto big = Texture::Decode(svg, 64, 64);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->width(), 64);
  // SVG y runs down and GetPixel y runs up. At 64 pixels the rect fills y 32 to 63, so y 60 is
  // green and y 4 stays transparent.
  EXPECT_GT(big->GetPixel(32, 60).g, 200) << "the rect fills the top half";
  EXPECT_LT(big->GetPixel(32, 4).a, 20);
}

// A decoder allocates what the header declares and fills a file cut short with grey, so both are
// judged first; only PNG, JPEG and SVG are decoded.
TEST(RenderTexture2D, DecodeRefusesPicturesCutShortTooLargeOrForeign) {
  std::string png, jpg, large;
  auto source = Texture::Create(40, 30, {10, 200, 60, 255});
  ASSERT_TRUE(source->EncodeToPNG(png));
  ASSERT_TRUE(source->EncodeToJPG(jpg, 90));
  // 4097 * 4096 is 16,781,312 pixels, one column more than a 4096 square. Encoding such a picture
  // works; only decoding refuses it.
  ASSERT_TRUE(Texture::Create(4097, 4096)->EncodeToPNG(large));
  // Only the two signature bytes are set, enough for the data to start like a BMP.
  std::string bmp(256, '\0');
  bmp[0] = 'B', bmp[1] = 'M';
  struct Case {
    const char* name;
    std::string bytes;
    bool decodes;
  };
  // The PNG loses just its last byte, which belongs to the closing chunk's checksum. All its pixel
  // data is still there, yet it must be refused. The JPEG loses half its data.
  const Case cases[] = {
      {"png", png, true},
      {"jpg", jpg, true},
      {"png over the pixel bound", large, false},
      {"png cut short", png.substr(0, png.size() - 1), false},
      {"jpg cut short", jpg.substr(0, jpg.size() / 2), false},
      {"bmp", bmp, false},
  };
  for (const Case& c : cases) {
    auto t = Texture::Decode(c.bytes, 0, 0, c.name);
    EXPECT_EQ(t != nullptr, c.decodes) << c.name;
    if (t) {
      // 40 * 30 = 1200, so a decoded picture has to have the full size of its source.
      EXPECT_EQ(t->width() * t->height(), 1200) << c.name;
    }
  }
  ImageHeader header;
  // The header reader takes the encoded bytes directly, so format and size are known without
  // decoding any pixels.
  ASSERT_TRUE(ReadImageHeader(jpg, header));
  EXPECT_EQ(header.format, ImageFormat::Jpeg);
  EXPECT_EQ(header.width, 40);
  EXPECT_EQ(header.height, 30);
}

// Writes a small set of assets to a temporary folder and mounts it as an override root, so tests
// can load them by "Assets/UI/..." paths. The engine has to exist before any load, since creating
// it registers the loaders.
class RenderAssetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.deterministic = true;
    o.loadPrefs = false;
    engine_ = std::make_unique<Engine>(o);  // registers the loaders
    // The variable is tested first because building a std::string from a null pointer is
    // undefined. The folder stays after the test, and each SetUp writes the same files again.
    root_ = std::string(std::getenv("SORVANE_TEST_TMP") ? std::getenv("SORVANE_TEST_TMP") : "/tmp") + "/render_assets";
    std::filesystem::create_directories(root_ + "/UI/Icons");
    Assets::AddOverrideRoot(root_);
    // A 4x2 sheet: left half red, right half blue.
    auto sheet = Texture::Create(4, 2, {255, 0, 0, 255});
    for (int x = 2; x < 4; ++x)
      for (int y = 0; y < 2; ++y) sheet->SetPixel(x, y, {0, 0, 255, 255});
    std::string png;
    sheet->EncodeToPNG(png);
    Write("UI/sheet.png", png);
    Write("UI/Icons/coin.png", png);
    Write("UI/Icons/star.png", png);
    // The texture path is relative to the atlas file. The "broken" entry has no rect on purpose,
    // so that skipping it can be checked.
    Write("UI/Props.spriteatlas",
          R"({"texture":"sheet.png","pixelsPerUnit":50,"sprites":[)"
          R"({"name":"red","rect":[0,0,2,2],"pivot":[0,0]},{"name":"blue","rect":[2,0,2,2],"border":[1,0,0,0]},)"
          R"({"name":"broken"}]})");
    // This atlas names a folder instead of listing rects; each picture in it becomes a sprite
    // named after its file, such as "coin".
    Write("UI/Icons.spriteatlas", R"({"folder":"Icons"})");
    Write("UI/Grey.mat", R"({"shader":"UI/Gray","renderQueue":3100,"floats":{"_Opacity":0.25},)"
                         R"("colors":{"_Color":"#FF000080"},"textures":{"_MainTex":"sheet.png"},"ints":{"_Cull":0}})");
    Write("UI/Bad.mat", "{broken");
  }
  // Override roots are static state in Assets and would outlast the fixture, so they are cleared
  // here.
  void TearDown() override {
    Assets::ClearOverrideRoots();
    engine_.reset();
  }
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything loads it. Binary mode keeps PNG bytes from being changed on platforms that translate
  // newlines. The target folder must already exist.
  void Write(const std::string& rel, const std::string& bytes) {
    std::ofstream(root_ + "/" + rel, std::ios::binary) << bytes;
  }
  std::string root_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(RenderAssetFiles, AtlasesGiveNamedSprites) {
  auto atlas = Assets::Load<SpriteAtlas>("Assets/UI/Props.spriteatlas");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->spriteCount(), 2) << "the entry without a rect is skipped";
  auto red = atlas->GetSprite("red");
  auto blue = atlas->GetSprite("blue");
  ASSERT_TRUE(red && blue);
  EXPECT_EQ(red->texture->GetPixel(int(red->rect.x), int(red->rect.y)).r, 255);
  EXPECT_EQ(blue->texture->GetPixel(int(blue->rect.x), int(blue->rect.y)).b, 255);
  EXPECT_EQ(blue->rect, (Rect{2, 0, 2, 2}));
  EXPECT_EQ(blue->pixelsPerUnit, 50);
  EXPECT_EQ(blue->border.x, 1);
  EXPECT_EQ(red->pivot, (Vector2{0, 0}));
  // 2 pixels at 50 pixels per unit make 2 / 50 = 0.04 units.
  EXPECT_EQ(red->size(), (Vector2{0.04f, 0.04f}));
  // UV takes pixels from the rect's lower-left corner and returns v running down from the top: u =
  // (2 + 0) / 4 = 0.5, and y 2 is the sheet's top edge, so v = 0.
  EXPECT_EQ(blue->UV(0, 2), (Vector2{0.5f, 0})) << "top-left of the blue rect";
  EXPECT_EQ(atlas->GetSprite("missing"), nullptr);

  auto folder = Assets::Load<SpriteAtlas>("Assets/UI/Icons.spriteatlas");
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->HasSprite("coin"));
  EXPECT_TRUE(folder->HasSprite("star"));
  EXPECT_TRUE(Assets::Load<SpriteAtlas>("Assets/UI/Icons")) << "a folder path is an atlas too";

  // The part after # picks one sprite of the atlas; a picture's path without it gives a sprite
  // covering the whole texture.
  auto one = Assets::Load<Sprite>("Assets/UI/Props.spriteatlas#blue");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->rect, blue->rect);
  auto whole = Assets::Load<Sprite>("Assets/UI/sheet.png");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->rect, (Rect{0, 0, 4, 2}));
  EXPECT_EQ(Assets::Load<SpriteAtlas>("Assets/UI/None.spriteatlas"), nullptr);
}

TEST_F(RenderAssetFiles, MaterialsLoadFromMatFiles) {
  auto m = Assets::Load<Material>("Assets/UI/Grey.mat");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shader(), ShaderKind::Grey);
  EXPECT_EQ(m->name(), "Grey");
  EXPECT_EQ(m->renderQueue(), 3100);
  EXPECT_EQ(m->GetFloat("_Opacity"), 0.25f);
  // The fallback of 2 differs from the stored 0, so the check would fail if the value had not been
  // read.
  EXPECT_EQ(m->GetInt("_Cull", 2), 0);
  // The colour text is red, green, blue, alpha; alpha 80 in hex is 128, about 0.5.
  EXPECT_EQ(m->color(), (Color{1, 0, 0, 128 / 255.0f}));
  ASSERT_NE(m->mainTexture(), nullptr);
  // A grey material swaps the texture for its cached grey variant, so the pointers themselves must
  // match.
  EXPECT_EQ(m->Resolve(m->mainTexture()), m->mainTexture()->GetGreyVariant());
  auto copy = m->Clone();
  copy->SetFloat("_Opacity", 1);
  EXPECT_EQ(m->GetFloat("_Opacity"), 0.25f) << "a copy has its own properties";
  // Changing a value that already exists adds no name, so the two name lists stay equal.
  EXPECT_EQ(copy->GetPropertyNames(), m->GetPropertyNames());
  EXPECT_EQ(Assets::Load<Material>("Assets/UI/Bad.mat"), nullptr);
}

TEST_F(RenderAssetFiles, PrefabFieldsCreateRenderComponents) {
  const TypeInfo* ti = TypeRegistry::Get().Find("SpriteRenderer");
  ASSERT_TRUE(ti && ti->createComponent);
  auto* go = GameObject::Create("Icon");
  // The registry returns a base component; the cast is right only because the type was looked up
  // under this class's name.
  auto* sr = static_cast<SpriteRenderer*>(go->AddComponentInstance(ti->createComponent()));
  LoadContext ctx;
  ctx.root = go;
  Json j = Json::parse(R"({"sprite":"Assets/UI/Props.spriteatlas#red","color":"#80FF00FF","flipX":true,
    "drawMode":"Sliced","size":[2,1],"sortingOrder":5,"sortingLayerName":"Board",
    "sharedMaterials":["Assets/UI/Grey.mat"]})");
  // The layer is defined before the fields are read, so that the name in the JSON has a layer to
  // resolve to.
  SortingLayers::Define("Board", 10);
  ReadFields(*ti, j, sr, ctx);
  ASSERT_TRUE(sr->sprite);
  EXPECT_EQ(sr->sprite->rect, (Rect{0, 0, 2, 2}));
  EXPECT_TRUE(sr->flipX);
  EXPECT_EQ(sr->drawMode, SpriteDrawMode::Sliced);
  EXPECT_EQ(sr->sortingOrder, 5);
  EXPECT_EQ(sr->sortingLayerID(), SortingLayers::IdOf("Board"));
  ASSERT_EQ(sr->sharedMaterials.size(), 1u);
  EXPECT_EQ(sr->sharedMaterials[0]->shader(), ShaderKind::Grey);
  Json out;
  // Saving must turn the loaded sprite and layer back into the path with its # part and the
  // layer's name, or a prefab would not survive a load and save.
  WriteFields(*ti, sr, out, SaveContext{go});
  EXPECT_EQ(out["sprite"], "Assets/UI/Props.spriteatlas#red");
  EXPECT_EQ(out["sortingLayerName"], "Board");

  for (const char* name : {"Camera", "MeshFilter", "MeshRenderer", "TextRenderer"}) {
    const TypeInfo* t = TypeRegistry::Get().Find(name);
    ASSERT_TRUE(t && t->createComponent) << name;
  }
  auto* cam = static_cast<Camera*>(go->AddComponentInstance(TypeRegistry::Get().Find("Camera")->createComponent()));
  ReadFields(*TypeRegistry::Get().Find("Camera"), Json::parse(R"({"orthographic":true,"clearFlags":"Depth","rect":[0,0,0.5,1]})"),
             cam, ctx);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
  EXPECT_EQ(cam->rect.width, 0.5f);
}

TEST(RenderDrawList, BatchesByStateAndSplitsOnChange) {
  Texture a(2, 2), b(2, 2);
  DrawList dl;
  // Texture, blend mode and clip stay the same, so five rects share one command of 5 * 2 = 10
  // triangles.
  for (int i = 0; i < 5; ++i) dl.AddRect(&a, BlendMode::Alpha, {float(i), 0, 1, 1}, {255, 255, 255, 255});
  EXPECT_EQ(dl.commands().size(), 1u);
  EXPECT_EQ(dl.triangleCount(), 10);
  dl.AddRect(&a, BlendMode::Additive, {0, 0, 1, 1}, {});
  dl.AddRect(&b, BlendMode::Additive, {0, 0, 1, 1}, {});
  SDL_Rect clip{0, 0, 10, 10};
  dl.SetClip(&clip);
  dl.AddRect(&b, BlendMode::Additive, {0, 0, 1, 1}, {});
  dl.SetClip(nullptr);
  // The state equals that of the third command, but a clipped one lies between, so a fifth is
  // opened. Merging only neighbours preserves the draw order.
  dl.AddRect(&b, BlendMode::Additive, {0, 0, 1, 1}, {});
  ASSERT_EQ(dl.commands().size(), 5u);
  EXPECT_TRUE(dl.commands()[3].clipped);
  // Eight rects come before this command, at six indices each: 8 * 6 = 48.
  EXPECT_EQ(dl.commands()[4].firstIndex, 48);
  EXPECT_EQ(dl.Flush(nullptr), 0) << "no renderer: nothing drawn, no crash";
  size_t cap = dl.vertices().capacity();
  dl.Clear();
  EXPECT_TRUE(dl.empty());
  EXPECT_EQ(dl.vertices().capacity(), cap) << "buffers are kept for the next frame";
}

TEST(RenderSorting, QueueBandsThenLayerThenDepth) {
  EngineOptions o;
  o.deterministic = true;
  o.loadPrefs = false;
  Engine e(o);
  auto* camGo = GameObject::Create("Cam");
  camGo->transform()->set_position({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  // Each sprite has its own texture so the draw list keeps one command per sprite, in draw order.
  struct Spec {
    const char* name;
    float z;
    int order;
    int queue;
  };
  // Queue decides first: 1000 comes before the default band and 3002 after it, whatever the
  // sorting order. Within the default band "raised" is last through order 1, although it is
  // farthest; "far" at z 5 is drawn before "near" at z -1. The entries are created in another
  // order than the expected one, so creation order cannot pass the test.
  const Spec specs[] = {
      {"near", -1, 0, -1}, {"far", 5, 0, -1}, {"raised", 9, 1, -1}, {"overlay", 20, -5, 3002}, {"background", -5, 9, 1000},
  };
  // Holds the textures so that the raw pointers used as map keys stay valid until the commands are
  // read.
  std::vector<std::shared_ptr<Texture>> textures;
  std::map<Texture*, std::string> names;
  for (const Spec& s : specs) {
    auto* go = GameObject::Create(s.name);
    go->transform()->set_position({0, 0, s.z});
    auto* sr = go->AddComponent<SpriteRenderer>();
    textures.push_back(Texture::Create(2, 2, {255, 255, 255, 255}));
    names[textures.back().get()] = s.name;
    sr->sprite = Sprite::FromTexture(textures.back());
    sr->sortingOrder = s.order;
    if (s.queue > 0) {
      auto m = Material::Create(ShaderKind::Default);
      m->set_renderQueue(s.queue);
      sr->set_sharedMaterial(m);
    }
  }
  e.RunFrames(1);
  RenderContext ctx;
  DrawList dl;
  ctx.view = cam->worldToCameraMatrix();
  ctx.projection = cam->projectionMatrix();
  // The projection stands on the left, so a point is taken to view space first and projected
  // second.
  ctx.viewProjection = ctx.projection * ctx.view;
  ctx.viewportPixels = {0, 0, 1080, 1920};
  // Begin ties the context to the camera and list, each renderer then adds its items, and the
  // commands are read only after Finish.
  ctx.Begin(cam, &dl);
  for (Renderer* r : Renderer::all()) r->Collect(ctx);
  ctx.Finish();
  std::vector<std::string> order;
  for (auto& c : dl.commands()) order.push_back(names[c.texture]);
  EXPECT_EQ(order, (std::vector<std::string>{"background", "far", "near", "raised", "overlay"}));
}

// A background load draws the sheet on a worker and builds its coverage there; what the game gets
// must be what a load on the main thread gives, for every shipped atlas.
TEST_F(RenderAssetFiles, ShippedAtlasesLoadedInTheBackgroundMatchOnesLoadedAtOnce) {
  std::vector<std::string> paths;
  for (auto& e : std::filesystem::recursive_directory_iterator(Paths::AssetsRoot()))
    if (e.path().extension() == ".spriteatlas")
      paths.push_back("Assets/" + std::filesystem::relative(e.path(), Paths::AssetsRoot()).generic_string());
  // Keeps the test from passing with nothing compared if the search finds no atlases.
  ASSERT_GE(paths.size(), 10u);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // The cache is emptied before both loads; otherwise the direct load could return the very
    // atlas the background load made, and the comparison would prove nothing.
    Assets::ReleaseCache();
    std::shared_ptr<SpriteAtlas> background;
    // The callback writes to a local of this loop pass, so it has to run within the two frames
    // below. If it has not, background is still null and the assert stops the test.
    Assets::LoadAsync<SpriteAtlas>(path, [&](std::shared_ptr<SpriteAtlas> a, const std::string&) { background = a; });
    engine_->RunFrames(2);
    Assets::ReleaseCache();
    auto direct = Assets::Load<SpriteAtlas>(path);
    ASSERT_TRUE(background && direct);
    std::vector<std::string> names, again;
    direct->GetSpriteNames(names);
    background->GetSpriteNames(again);
    // The lists are compared in order too, so both ways of loading must list the sprites in the
    // same sequence.
    ASSERT_EQ(names, again);
    ASSERT_FALSE(names.empty());
    const Texture* sheet = background->GetSprite(names[0])->texture.get();
    ASSERT_NE(sheet->alphaCoverage(), nullptr);
    for (const std::string& n : names) {
      auto a = direct->GetSprite(n), b = background->GetSprite(n);
      EXPECT_EQ(a->rect, b->rect) << n;
      EXPECT_EQ(a->pivot, b->pivot) << n;
      EXPECT_EQ(a->border, b->border) << n;
      EXPECT_EQ(a->pixelsPerUnit, b->pixelsPerUnit) << n;
      // v runs downward, so the sprite's top-left corner gives the smaller u and v and the
      // bottom-right the larger: lo to hi is a proper range for Sample.
      const Vector2 lo = a->UV(0, a->rect.height), hi = a->UV(a->rect.width, 0);
      EXPECT_EQ(a->texture->alphaCoverage()->Sample(lo.x, lo.y, hi.x, hi.y),
                b->texture->alphaCoverage()->Sample(lo.x, lo.y, hi.x, hi.y))
          << n;
    }
    // Comparing coverage samples could miss small differences, so the first sprite's sheet is also
    // compared pixel by pixel.
    EXPECT_EQ(direct->GetSprite(names[0])->texture->image().pixels, sheet->image().pixels);
  }
}
