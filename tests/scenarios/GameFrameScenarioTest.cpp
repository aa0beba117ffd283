#include <gtest/gtest.h>

#include <memory>

#include "app/GameRegistry.h"
#include "app/LevelHarness.h"
#include "game/hero/HeroPhysics.h"
#include "game/hero/HeroVisibility.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Painter.h"
#include "platform/render/SceneRenderer.h"
#include "support/EngineFixture.h"

namespace {

using namespace game::components;

// The game's own frame of a catalogue level reached through the menu, as a player does.
class GameFrameScenarioTest : public testing_support::EngineFixture {
 protected:
  GameFrameScenarioTest() {
    app::RegisterGameComponents();
    // A long level with a push zone: the hero reaches full speed in it.
    app::PlayThroughFlow(engine(), app::CatalogueNumber("level02"), game::GameMode::Regular);
    renderer.OverrideEffects(&plain);
  }
  platform::PngImage Frame() {
    renderer.Draw(engine());
    return graphics->ReadPixels();
  }
  static platform::Rgba8 At(const platform::PngImage& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Where the camera shows a world point, in pixels of the picture.
  platform::Vector2 Projected(platform::Vector2 world) {
    platform::Camera& camera = *platform::Camera::Main();
    platform::Vector2 half = camera.HalfExtents();
    platform::ViewTransform view{camera.GetTransform().Position(), 360 / (2 * half.y), 640, 360};
    return view.ToPixels(world);
  }

  std::unique_ptr<platform::Graphics> graphics = platform::Graphics::Offscreen(640, 360);
  platform::SceneRenderer renderer{*graphics};
  platform::ScreenEffects plain;
};

TEST_F(GameFrameScenarioTest, TheHeroIsDrawnWhereTheCameraShowsIt) {
  StepSeconds(1);
  platform::PngImage shown = Frame();
  HeroVisibility::Instance().Visible(false);
  platform::PngImage hidden = Frame();
  platform::Vector2 hero = Projected(HeroPhysics::Instance().GetTransform().Position());
  int x = static_cast<int>(hero.x), y = static_cast<int>(hero.y);
  ASSERT_GT(x, 20);
  ASSERT_LT(x, 620);
  ASSERT_GT(y, 120);
  EXPECT_NE(At(shown, x, y), At(hidden, x, y));
  EXPECT_EQ(At(shown, x, y - 110), At(hidden, x, y - 110));  // well clear of the hero
}

TEST_F(GameFrameScenarioTest, TheViewWidensAtSpeedAndComesBackAtRest) {
  platform::Camera& camera = *platform::Camera::Main();
  StepSeconds(0.5);
  const float rest = camera.OrthographicSize();
  // Carried up fast (out of the way of the level's blocks) for three seconds.
  auto* body = HeroPhysics::Instance().GetObject().GetComponent<platform::Rigidbody2D>();
  body->gravityScale = 0;
  for (int i = 0; i < 180; ++i) {
    body->SetVelocity({0, 30});
    engine().Step(1.0 / 60.0);
  }
  const float fast = camera.OrthographicSize();
  EXPECT_GT(fast, rest + 2);
  body->SetVelocity({0, 0});
  StepSeconds(5);
  EXPECT_LT(camera.OrthographicSize(), rest + 0.2f);
}

}  // namespace
