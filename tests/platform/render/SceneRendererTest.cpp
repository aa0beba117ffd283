#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

Rgba8 At(const PngImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

class SceneRendererTest : public testing_support::EngineFixture {
 protected:
  SceneRendererTest() {
    Material square;
    MaterialLayer layer;
    layer.shape = MaterialShape::Rect;
    layer.color = Color{1, 0, 0, 1};
    square.layers = {layer};
    MaterialLibrary::Define("test_red", square);
    auto& cam = SceneObject::Create("Camera");
    cam.GetTransform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = {0, 0, 1, 1};
  }
  ~SceneRendererTest() override { MaterialLibrary::Clear(); }

  SpriteRenderer& Sprite(Vector2 at, Vector2 size = {1, 1}) {
    auto& o = SceneObject::Create("Sprite");
    o.GetTransform().SetPosition(at);
    auto& s = o.AddComponent<SpriteRenderer>();
    s.material = "test_red";
    s.size = size;
    return s;
  }
  PngImage Draw(SceneRenderer& renderer) {
    renderer.Draw(engine());
    return graphics->ReadPixels();
  }

  // 16:9, so that 10 world units of height fill the 200 rows: 20 pixels a unit.
  std::unique_ptr<Graphics> graphics = Graphics::Offscreen(356, 200);
  Camera* camera;
};

TEST_F(SceneRendererTest, ASpriteIsDrawnWhereTheCameraSeesItAndNothingOffScreenIsDrawn) {
  Sprite({2, 1});
  Sprite({40, 0});  // far to the right of the view
  SceneRenderer renderer(*graphics);
  PngImage image = Draw(renderer);
  // 200 pixels for 10 world units: 20 px a unit; (2, 1) is 40 px right and 20 px up of the centre.
  EXPECT_EQ(At(image, 178 + 40, 100 - 20), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(At(image, 178 + 40 + 15, 100 - 20), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(renderer.LastStats().drawn, 1u);
  EXPECT_EQ(renderer.LastStats().culled, 1u);
  // A wider picture shows more of the world, not a stretched one; a narrower one keeps the
  // designed width and sees more height.
  EXPECT_FLOAT_EQ(camera->Aspect(), 1.78f);
  auto narrow = Graphics::Offscreen(300, 200);
  SceneRenderer(*narrow).Draw(engine());
  EXPECT_NEAR(camera->HalfExtents().x, 5 * 16.0f / 9.0f, 1e-4);
  EXPECT_GT(camera->HalfExtents().y, 5);
}

// Screen texts fade in by their colour's alpha: a hidden one must leave the picture alone,
// and a half-faded one must be drawn between the two.
TEST_F(SceneRendererTest, TextIsDrawnAsFaintAsItsAlpha) {
  auto& o = SceneObject::Create("Text");
  auto& text = o.AddComponent<TextRenderer>();
  text.text = "ROLLHOP";
  text.size = 0.3f;
  text.bold = true;
  text.screenSpace = true;
  SceneRenderer renderer(*graphics);
  auto brightest = [&](float alpha) {
    text.color = {1, 1, 1, alpha};
    PngImage image = Draw(renderer);
    int most = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) most = std::max(most, int{At(image, x, y).r});
    return most;
  };
  const int hidden = brightest(0), half = brightest(0.5f), full = brightest(1);
  if (full == 0) GTEST_SKIP() << "no font";
  EXPECT_EQ(hidden, 0);
  EXPECT_NEAR(half, 128, 8);
  EXPECT_EQ(full, 255);
}

TEST_F(SceneRendererTest, TheSameSceneGivesTheSamePixelsAndTheEffectsChangeThem) {
  Sprite({0, 0}, {3, 3});
  SceneRenderer renderer(*graphics);
  PngImage plain = Draw(renderer);
  EXPECT_EQ(Draw(renderer).rgba, plain.rgba);

  ScreenEffects fx;
  fx.vignetteIntensity = 0.8f;
  fx.colorFilter = {1, 0.8f, 0.8f, 1};
  fx.glowIntensity = 0.6f;
  renderer.OverrideEffects(&fx);
  PngImage graded = Draw(renderer);
  EXPECT_EQ(Draw(renderer).rgba, graded.rgba);
  EXPECT_NE(graded.rgba, plain.rgba);
  // The vignette darkens the corners, not the middle.
  Rgba8 corner = At(graded, 2, 2), plainCorner = At(plain, 2, 2);
  EXPECT_LT(corner.b, plainCorner.b - 40);
  Rgba8 middle = At(graded, 178, 100);
  EXPECT_GE(middle.r, 250);  // red stays red, the glow adds to it
  ScreenEffects neutral;
  renderer.OverrideEffects(&neutral);
  EXPECT_EQ(Draw(renderer).rgba, plain.rgba);
}

// Glowing layers are the post-processing glow: absent without it, stronger as it rises.
TEST_F(SceneRendererTest, AHaloShinesAsMuchAsTheSceneGlows) {
  Material halo;
  MaterialLayer light;
  light.shape = MaterialShape::Circle;
  light.radius = 0.5f;
  light.color = Color{0, 1, 0, 1};
  light.blend = BlendMode::Add;
  light.glow = true;
  halo.layers = {light};
  MaterialLibrary::Define("test_halo", halo);
  SceneRenderer renderer(*graphics);
  ScreenEffects fx;
  renderer.OverrideEffects(&fx);
  PngImage without = Draw(renderer);
  Sprite({0, 0}).material = "test_halo";
  auto greenAtCentre = [&](float glow) {
    fx.glowIntensity = glow;
    renderer.OverrideEffects(&fx);
    return static_cast<int>(At(Draw(renderer), 178, 100).g);
  };
  EXPECT_EQ(greenAtCentre(0), 0);
  EXPECT_EQ(Draw(renderer).rgba, without.rgba);
  const int low = greenAtCentre(0.4f), high = greenAtCentre(0.8f);
  EXPECT_NEAR(low, 102, 3);
  EXPECT_NEAR(high, 204, 3);
  EXPECT_EQ(greenAtCentre(2), 255);
}

TEST_F(SceneRendererTest, WithoutAnOverrideTheScenesVolumesGiveTheEffects) {
  Sprite({0, 0}, {3, 3});
  SceneRenderer renderer(*graphics);
  ScreenEffects fx;
  fx.vignetteIntensity = 0.8f;
  fx.colorFilter = {1, 0.8f, 0.8f, 1};
  renderer.OverrideEffects(&fx);
  PngImage graded = Draw(renderer);
  renderer.OverrideEffects(nullptr);
  PngImage plain = Draw(renderer);
  EXPECT_NE(plain.rgba, graded.rgba);

  auto& volume = SceneObject::Create("Post Processing").AddComponent<PostProcessVolume>();
  volume.profile.vignetteIntensity = 0.8f;
  volume.profile.colorFilter = {1, 0.8f, 0.8f, 1};
  EXPECT_EQ(Draw(renderer).rgba, graded.rgba);
  volume.SetWeight(0);
  EXPECT_EQ(Draw(renderer).rgba, plain.rgba);
}

TEST_F(SceneRendererTest, AMovingBodyIsDrawnWhereItIsBetweenTwoPhysicsSteps) {
  auto& sprite = Sprite({-4, 0}, {1, 4});
  auto& body = sprite.GetObject().AddComponent<Rigidbody2D>();
  body.gravityScale = 0;
  body.interpolation = RigidbodyInterpolation2D::Interpolate;
  engine().Step(0.02);
  body.SetVelocity({50, 0});
  for (int i = 0; i < 3; ++i) engine().Step(0.02);
  SceneRenderer renderer(*graphics);
  // The sprite's left edge in pixels, found on the middle row.
  auto leftEdge = [&] {
    PngImage image = Draw(renderer);
    for (int x = 0; x < image.width; ++x)
      if (At(image, x, 100).r == 255) return x;
    return -1;
  };
  // Drawn between the last two physics states (a step apart), by how far game time has gone
  // past the last step.
  float physics = sprite.GetTransform().Position().x, stride = body.Velocity().x * 0.02f;
  auto expected = [&] { return 178 + (physics - (1 - engine().FixedStepAlpha()) * stride - 0.5f) * 20; };
  EXPECT_NEAR(leftEdge(), expected(), 1);
  engine().Step(0.01);  // half a step on: no physics step, the picture moves half a step's way
  EXPECT_EQ(sprite.GetTransform().Position().x, physics);
  EXPECT_NEAR(leftEdge(), expected(), 1);
  body.interpolation = RigidbodyInterpolation2D::None;
  EXPECT_NEAR(leftEdge(), 178 + (physics - 0.5f) * 20, 1);
}

}  // namespace
