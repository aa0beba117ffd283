#pragma once
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "game/hero/HeroTestWorld.h"
#include "game/level_objects/LevelTestWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace level_test {

/// The hero template floating free of gravity and drag, so that the push a level object
/// sends shows as the velocity change of the next physics step.
class ContactWorld : public hero_test::HeroWorld, public BlockWorld {
 protected:
  static constexpr double Step = 0.02;

  ContactWorld() {
    MakeHero({0, 50});
    body = Hero().GetComponent<platform::Rigidbody2D>();
    body->gravityScale = 0;
    body->linearDrag = 0;
    body->angularDrag = 0;
    engine().Step(Step);
    body->SetVelocity({});
  }

  platform::Collider2D& HeroCollider() { return *Hero().GetComponent<platform::Collider2D>(); }

  /// A contact as the block's callbacks see it: the hero touching, the normal pointing from
  /// the hero toward the block.
  platform::Collision2D Touch(platform::Collider2D& block, platform::Vector2 normal) {
    return platform::Collision2D(++m_Contacts, &HeroCollider(), &block, {{Position(), normal, 0}});
  }

  /// The force the hero received during the next physics step.
  platform::Vector2 ForceOfNextStep() {
    platform::Vector2 before = body->Velocity();
    uint64_t steps = engine().FixedStepCount();
    engine().Step(Step);
    EXPECT_EQ(engine().FixedStepCount(), steps + 1);
    return (body->Velocity() - before) * (body->Mass() / static_cast<float>(Step));
  }

  /// The torque the hero received over the next `frames` frames of one physics step each.
  float TorqueOverFrames(int frames) {
    float before = body->AngularVelocity();
    for (int i = 0; i < frames; ++i) engine().Step(Step);
    float radians = (body->AngularVelocity() - before) * std::numbers::pi_v<float> / 180;
    return radians * body->Inertia() / static_cast<float>(Step);
  }

  /// Sources the sound bank made: one per sound played at least once.
  size_t SoundsEverPlayed() {
    auto* bank = engine().FindObjectOfType<game::components::SoundBank>();
    return bank->GetObject().GetComponents<platform::AudioSource>().size();
  }

  /// Gives the record a clip of its own, so that its plays can be told apart.
  void Audible(game::Sound& record) {
    if (!record.audio) record.audio = std::make_shared<const platform::AudioClip>("probe", std::vector<float>(10, 0.1f), 100);
  }
  /// Frames of one physics step each for `seconds`, with `each` before every frame; the
  /// number of times the record (made Audible) started playing.
  int PlaysOver(const game::Sound& record, double seconds, const std::function<void()>& each) {
    int plays = 0;
    bool was = false;
    for (double t = 0; t + 1e-9 < seconds; t += Step) {
      each();
      engine().Step(Step);
      bool now = false;
      auto* bank = engine().FindObjectOfType<game::components::SoundBank>();
      for (auto* source : bank->GetObject().GetComponents<platform::AudioSource>())
        if (source->clip == record.audio && source->IsPlaying()) now = true;
      plays += now && !was;
      was = now;
    }
    return plays;
  }
  game::components::SoundBank& Bank() { return *engine().FindObjectOfType<game::components::SoundBank>(); }

  platform::Rigidbody2D* body;

 private:
  uint64_t m_Contacts = 0;
};

/// Componentwise within a relative tolerance (and a small absolute one near zero).
inline void ExpectForce(platform::Vector2 got, platform::Vector2 want) {
  EXPECT_NEAR(got.x, want.x, std::fabs(want.x) * 2e-3 + 1) << "x";
  EXPECT_NEAR(got.y, want.y, std::fabs(want.y) * 2e-3 + 1) << "y";
}

}  // namespace level_test
