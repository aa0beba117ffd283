#include <gtest/gtest.h>

#include "platform/data/SceneLoader.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RegisterRenderComponents.h"
#include "support/EngineFixture.h"

namespace {

using namespace platform;

PostProcessProfile Warm() {
  PostProcessProfile p;
  p.colorFilter = {1, 0.9f, 0.8f, 1};
  p.lift = {0.1f, 0.05f, 0, 1};
  p.vignetteIntensity = 0.4f;
  p.vignetteColor = {0.2f, 0, 0.2f, 1};
  p.vignetteSmoothness = 0.9f;
  p.glowIntensity = 1.2f;
  return p;
}

class PostProcessVolumeTest : public testing_support::EngineFixture {
 protected:
  PostProcessVolumeTest() : camera(SceneObject::Create("Camera").AddComponent<Camera>()) {}

  PostProcessVolume& Volume(const char* name, float weight, PostProcessProfile profile = Warm()) {
    auto& v = SceneObject::Create(name).AddComponent<PostProcessVolume>();
    v.SetWeight(weight);
    v.profile = profile;
    return v;
  }

  Camera& camera;
};

TEST_F(PostProcessVolumeTest, TheWeightBlendsTheProfileOverTheNeutralOne) {
  EXPECT_EQ(PostProcessVolume::Evaluate(camera), PostProcessProfile());
  auto& v = Volume("Global", 0);
  EXPECT_EQ(PostProcessVolume::Evaluate(camera), PostProcessProfile());
  v.SetWeight(1);
  EXPECT_EQ(PostProcessVolume::Evaluate(camera), Warm());
  v.SetWeight(0.5f);
  PostProcessProfile half = PostProcessVolume::Evaluate(camera);
  EXPECT_FLOAT_EQ(half.colorFilter.g, 0.95f);
  EXPECT_FLOAT_EQ(half.lift.r, 0.05f);
  EXPECT_FLOAT_EQ(half.vignetteIntensity, 0.2f);
  EXPECT_FLOAT_EQ(half.vignetteSmoothness, 0.7f);
  EXPECT_FLOAT_EQ(half.glowIntensity, 0.6f);
  // Weights are shares: out-of-range values are clamped.
  v.SetWeight(3);
  EXPECT_EQ(v.Weight(), 1);
  v.weight = -2;  // as data may hold
  EXPECT_EQ(PostProcessVolume::Evaluate(camera), PostProcessProfile());
  v.SetWeight(1);
  v.SetEnabled(false);
  EXPECT_EQ(PostProcessVolume::Evaluate(camera), PostProcessProfile());
}

TEST_F(PostProcessVolumeTest, HigherPrioritiesAreBlendedLast) {
  PostProcessProfile cold;
  cold.colorFilter = {0.5f, 0.5f, 1, 1};
  auto& top = Volume("Top", 1, cold);
  top.priority = 5;
  Volume("Bottom", 1);
  EXPECT_EQ(PostProcessVolume::Evaluate(camera).colorFilter, cold.colorFilter);
  EXPECT_EQ(PostProcessVolume::Evaluate(camera).vignetteIntensity, 0);  // the top one's own, at full weight
  top.SetWeight(0.5f);
  EXPECT_FLOAT_EQ(PostProcessVolume::Evaluate(camera).vignetteIntensity, 0.2f);
}

TEST_F(PostProcessVolumeTest, ALocalVolumeAppliesWhileTheTriggerIsInsideItsCollider) {
  auto& local = Volume("Cave", 1);
  local.isGlobal = false;
  local.GetObject().GetTransform().SetPosition({20, 0, 0});
  local.GetObject().AddComponent<BoxCollider2D>().SetSize({10, 4});
  auto& hero = SceneObject::Create("Hero");
  camera.SetVolumeTrigger(&hero);
  struct Case {
    Vector2 hero;
    bool applies;
  };
  for (Case c : {Case{{0, 0}, false}, Case{{16, 1}, true}, Case{{24.9f, -1.9f}, true}, Case{{26, 0}, false}}) {
    hero.GetTransform().SetPosition(c.hero);
    EXPECT_EQ(PostProcessVolume::Evaluate(camera) == Warm(), c.applies) << c.hero.x << "," << c.hero.y;
  }
  // No trigger: the camera's own place decides.
  camera.SetVolumeTrigger(nullptr);
  camera.GetObject().GetTransform().SetPosition({20, 0, -10});
  EXPECT_EQ(PostProcessVolume::Evaluate(camera), Warm());
}

TEST_F(PostProcessVolumeTest, ASceneSetsTheProfileInlineAndRangesAreChecked) {
  auto& registry = ComponentRegistry::Global();
  RegisterRenderComponents(registry);
  Templates::Define("volume", R"({"name": "Post", "components": [{"type": "PostProcessVolume", "weight": 0.25,
      "profile": {"colorFilter": "#ffeedd", "vignetteIntensity": 0.35, "glowIntensity": 0.4}}]})");
  auto& v = *Templates::Instantiate("volume").GetComponent<PostProcessVolume>();
  EXPECT_EQ(v.Weight(), 0.25f);
  EXPECT_TRUE(v.isGlobal);
  EXPECT_FLOAT_EQ(v.Profile().vignetteIntensity, 0.35f);
  EXPECT_FLOAT_EQ(v.Profile().colorFilter.b, 0xdd / 255.0f);
  EXPECT_EQ(v.Profile().lift, Color::Black());

  Templates::Define("bad", R"({"name": "Post", "components": [{"type": "PostProcessVolume",
      "profile": {"glowIntensity": 2.5}}]})");
  try {
    Templates::Instantiate("bad");
    FAIL() << "loaded";
  } catch (const DataError& e) {
    EXPECT_EQ(e.Where().object, "Post");
    EXPECT_EQ(e.Where().component, "PostProcessVolume");
    EXPECT_EQ(e.Where().field, "profile.glowIntensity");
    EXPECT_NE(e.Detail().find("0 to 2"), std::string::npos) << e.what();
  }
}

}  // namespace
