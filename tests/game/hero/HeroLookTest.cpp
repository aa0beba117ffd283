/*
 * Checks what the player sees of the hero: skins, sprite visibility, particle effects and animator
 * triggers. The skin tests build bare objects with only the components they need, while the others
 * instantiate the full hero template and reach its components through their Instance() accessors.
 * Effects are called directly, and the engine is then stepped wherever the outcome depends on a
 * later frame.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/hero/HeroEffect.h"
#include "game/hero/HeroSkin.h"
#include "game/hero/HeroVisibility.h"
#include "game/hero/HeroTestWorld.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace {

using namespace hero_test;
using game::HeroSkins;
using game::SkinItem;

class HeroLookTest : public HeroWorld {};

TEST_F(HeroLookTest, SkinFallsBackToTheFirstEntryAndEachChangeAddsATrail) {
  auto dir = std::filesystem::temp_directory_path() / "rollhop-hero-look";
  std::filesystem::create_directories(dir / "templates");
  std::ofstream(dir / "templates" / "trail.json")
      << R"({"name": "Trail", "components": [{"type": "TrailRenderer"}]})";
  // The cached templates are dropped after the directory is switched, so that "trail" is read from
  // the file just written.
  engine().SetDataDir(dir);
  Templates::ClearCache();

  auto& hero = SceneObject::Create("Hero");
  // The object stays inactive while the renderer and the skin list are put together, so HeroSkin
  // wakes with both in place.
  hero.SetActive(false);
  hero.AddComponent<SpriteRenderer>();
  auto& skin = hero.AddComponent<HeroSkin>();
  skin.skins = {SkinItem{HeroSkins::Regular, {"trail"}, "plain"}, SkinItem{HeroSkins::Rewarded, {"trail"}, "gold"}};
  hero.SetActive(true);

  // The list has no Donated entry, so its first entry, "plain", is applied. That change adds one
  // trail and the Rewarded change adds another without removing the first, hence the two trails
  // counted below.
  HeroSkin::Instance().ChangeSkin(HeroSkins::Donated);
  EXPECT_EQ(hero.GetComponent<SpriteRenderer>()->Material(), "plain");
  HeroSkin::Instance().ChangeSkin(HeroSkins::Rewarded);
  EXPECT_EQ(hero.GetComponent<SpriteRenderer>()->Material(), "gold");
  EXPECT_EQ(hero.GetComponentsInChildren<TrailRenderer>().size(), 2u);
  std::filesystem::remove_all(dir);
}

TEST_F(HeroLookTest, EditingFillsTheSkinListWithOneEntryPerSkin) {
  engine().SetPlaying(false);
  auto& skin = SceneObject::Create("Hero").AddComponent<HeroSkin>();
  skin.skins = {SkinItem{HeroSkins::Rewarded, {}, "gold"}};
  // One step while not playing completes the list: the existing Rewarded entry keeps its place and
  // its material, and the missing skins follow it.
  engine().Step(0.02);
  ASSERT_EQ(skin.skins.size(), 3u);
  EXPECT_EQ(skin.skins[0].skin, HeroSkins::Rewarded);
  EXPECT_EQ(skin.skins[0].mainMaterial, "gold");
  EXPECT_EQ(skin.skins[1].skin, HeroSkins::Regular);
  EXPECT_EQ(skin.skins[2].skin, HeroSkins::Donated);

  auto& twice = SceneObject::Create("Twice").AddComponent<HeroSkin>();
  // Two entries for the same skin cannot be keyed, so the step logs an exception and leaves the
  // list at its two entries instead of filling it.
  twice.skins = {SkinItem{HeroSkins::Regular, {}, "a"}, SkinItem{HeroSkins::Regular, {}, "b"}};
  engine().Step(0.02);
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "same key"));
  EXPECT_EQ(twice.skins.size(), 2u);
}

TEST_F(HeroLookTest, VisibilityHidesAndShowsEverySprite) {
  MakeHero({0, 5});
  auto sprites = Hero().GetComponentsInChildren<SpriteRenderer>();
  ASSERT_GE(sprites.size(), 2u);  // the hero's and the ring's
  HeroVisibility::Instance().Visible(false);
  for (auto* s : sprites) EXPECT_FALSE(s->Enabled());
  HeroVisibility::Instance().Visible(true);
  for (auto* s : sprites) EXPECT_TRUE(s->Enabled());
}

TEST_F(HeroLookTest, EffectsPlayTheirParticlesAndFireTheirTriggers) {
  MakeHero({0, 5});
  auto& effect = HeroEffect::Instance();
  auto* animator = Hero().GetComponent<Animator>();
  effect.PlayDeadEffect();
  EXPECT_TRUE(effect.deathParticle->IsPlaying());
  EXPECT_TRUE(animator->IsTriggerSet(HeroEffect::DeadTrigger));
  // The trigger is set at once, but the animator changes state only when it is stepped.
  engine().Step(0.02);
  EXPECT_EQ(animator->CurrentState(), "Dead");
  effect.PlaySpawnEffect();
  EXPECT_TRUE(effect.startParticle->IsPlaying());
  engine().Step(0.02);
  EXPECT_EQ(animator->CurrentState(), "Spawn");
  EXPECT_EQ(HeroEffect::ForwardImpulseTrigger, Animator::StringToHash("ForwardImpulseTrigger"));
}

TEST_F(HeroLookTest, FinishHidesTheHeroAfterATenthOfARealSecondEvenWhilePaused) {
  MakeHero({0, 5});
  // The hero needs some travel to lay down trail points; without them the check that finishing
  // clears the trail would prove nothing.
  Steps(10);
  auto* trail = Hero().GetComponentInChildren<TrailRenderer>();
  ASSERT_GT(trail->PositionCount(), 0);
  // With scaled time stopped, only real time can run the delay. After 0.05 s the trail is still
  // enabled; after 0.05 + 0.06 = 0.11 s the tenth of a second has passed and the renderers are
  // off.
  engine().SetTimeScale(0);
  HeroEffect::Instance().PlayFinishEffect();
  EXPECT_EQ(trail->PositionCount(), 0);
  EXPECT_TRUE(HeroEffect::Instance().finishParticle->IsPlaying());
  engine().Step(0.05);
  EXPECT_TRUE(trail->Enabled());
  engine().Step(0.06);
  EXPECT_FALSE(trail->Enabled());
  for (auto* r : Hero().GetComponentsInChildren<Renderer>()) EXPECT_FALSE(r->Enabled());
}

}  // namespace
