/*
 * Draws a long row of tiles offscreen and counts how many chunks the tilemap renderer builds per
 * draw. The fixture supplies a camera and a pixel buffer, and the test alternates map edits with
 * draws. The count describes the last draw alone, so it is read straight after the draw it belongs
 * to.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/SceneRenderer.h"
#include "platform/tilemap/Tile.h"
#include "platform/tilemap/Tilemap.h"
#include "platform/tilemap/TilemapRenderer.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

// Pixels lie row by row, four bytes each, with y counted down from the top. The cast comes first
// so the product is worked out in size_t. The caller must keep x and y inside the image.
Rgba8 At(const PngImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

class TilemapRendererTest : public testing_support::EngineFixture {
 protected:
  TilemapRendererTest() {
    auto& cam = SceneObject::Create("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cam.AddComponent<Camera>();
    // Half the view's height: 10 units over 200 pixels is 20 pixels a unit, so 320 pixels show 16
    // units.
    camera.orthographicSize = 5;
    camera.backgroundColor = {0, 0, 1, 1};
  }
  PngImage Draw(SceneRenderer& renderer) {
    renderer.Draw(engine());
    return graphics->ReadPixels();
  }

  std::unique_ptr<Graphics> graphics = Graphics::Offscreen(320, 200);
};

TEST_F(TilemapRendererTest, TheTilemapBuildsOnlyTheChunksInViewAndRebuildsOnlyWhatChanged) {
  auto& grid = SceneObject::Create("Tiles");
  auto& tilemap = grid.AddComponent<Tilemap>();
  auto& tiles = grid.AddComponent<TilemapRenderer>();
  auto tile = std::make_shared<Tile>("t", TileLook{TileShape::Square, {0, 1, 0, 1}, 0, false});
  // 400 cells span at least 25 chunks, far more than the limit of 4 below, so building the whole
  // row would fail the test.
  for (int x = -200; x < 200; ++x) tilemap.SetTile({x, -2, 0}, tile);
  SceneRenderer renderer(*graphics);
  PngImage image = Draw(renderer);
  // The view is 16 x 10 units about the origin: two chunks of 16 cells across, one down.
  EXPECT_LE(tiles.ChunksBuiltLastDraw(), 4);
  EXPECT_GE(tiles.ChunksBuiltLastDraw(), 2);
  Rgba8 cell = At(image, 160 + 10, 100 + 30);  // world (0.5, -1.5): the tile row
  EXPECT_GT(cell.g, 200);
  EXPECT_LT(cell.b, 40);
  Draw(renderer);
  EXPECT_EQ(tiles.ChunksBuiltLastDraw(), 0);
  tilemap.SetTile({100, -2, 0}, nullptr);  // out of view: built when it comes into view
  Draw(renderer);
  EXPECT_EQ(tiles.ChunksBuiltLastDraw(), 0);
  tilemap.SetTile({1, 3, 0}, tile);
  Draw(renderer);
  // At least one build shows that the edit in view was noticed; the upper limit shows that the
  // rest of the map was left alone.
  EXPECT_GE(tiles.ChunksBuiltLastDraw(), 1);
  EXPECT_LE(tiles.ChunksBuiltLastDraw(), 4);
}

}  // namespace
