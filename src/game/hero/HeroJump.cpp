/*
 * Chooses what a tap does from where the hero is: standing, falling close to a floor, or falling
 * free. OnPlayerInput asks HeroFalling for that state and sends the resulting forces through
 * HeroPhysics. Between taps FixedUpdate runs the power timer and re-arms the flags that
 * OnPlayerInput uses up, so the two share m_AwaitingTakeOff and m_ForwardImpulsePossible.
 */
#include "game/hero/HeroJump.h"

#include "game/hero/HeroEffect.h"
#include "game/hero/HeroFalling.h"
#include "game/hero/HeroPhysics.h"
#include "game/presentation/sound/SoundBank.h"
#include "game/progress/Singleton.h"
#include "game/utils/Maths.h"
#include "platform/core/Engine.h"

namespace game::components {

using platform::Vector2;
using utils::Maths;

namespace {
constexpr float JumpTorque = 1000;
}

void HeroJump::Describe(platform::Fields<HeroJump>& f) {
  f.Add("jumpPower", &HeroJump::jumpPower)
      .Add("startPowerTime", &HeroJump::startPowerTime)
      .Add("maxPowerTime", &HeroJump::maxPowerTime)
      .Add("forwardImpulseMultiplier", &HeroJump::forwardImpulseMultiplier)
      .Add("maxJumpHeight", &HeroJump::maxJumpHeight)
      .Add("forwardImpulseBase", &HeroJump::forwardImpulseBase);
}

HeroJump& HeroJump::Instance() { return Singleton<HeroJump>::Instance(); }

void HeroJump::Awake() {
  if (!Singleton<HeroJump>::Register(this, false)) return;
  m_Registered = true;
  // jumpPower is copied here, so changing it after Awake has no effect on later jumps.
  m_JumpImpulse = {0, jumpPower};
  m_HeroEffect = GetObject().GetComponent<HeroEffect>();
}

// With the default times the timer rests at 0.1 of 0.4, so the power starts at 0.25 and reaches 1
// after 0.3 seconds of timed flight.
float HeroJump::ImpulsePower() const {
  // A full value of 0 would make the power NaN and poison the body it pushes.
  if (!(maxPowerTime > 0)) return 1;
  return Maths::Clamp(m_PowerTime / maxPowerTime, 0, 1);
}

void HeroJump::OnPlayerInput() {
  HeroFalling& falling = HeroFalling::Instance();
  uint64_t step = platform::Engine::Current().FixedStepCount();
  if (!falling.IsFalling()) {
    // The jump force of a step adds up: a second jump before take-off would double it.
    if (m_AwaitingTakeOff && step - m_JumpStep < TakeOffSteps) return;
    Jump();
    m_AwaitingTakeOff = true;
    // After a ground jump at step 100, ground taps up to step 104 are ignored unless FixedUpdate
    // sees the take-off first; step 105 may jump again.
    m_JumpStep = step;
  } else if (falling.IsFloorFound(maxJumpHeight)) {
    // This branch has no take-off flag, so the step number alone keeps two taps in one physics
    // step from adding their forces. The initial m_JumpStep is the largest uint64_t, so it does
    // not block the first jump.
    if (step == m_JumpStep) return;
    // Jump clears the vertical speed itself; this call also stops the spin before the new torque
    // is added.
    HeroPhysics::Instance().ResetVelocity(false, true, true);
    Jump();
    m_JumpStep = step;
    // A jump off a nearby floor counts as a new flight, even though the hero never registered as
    // grounded, so it gets its forward impulse back.
    m_ForwardImpulsePossible = true;
  } else if (m_ForwardImpulsePossible) {
    ForwardImpulse();
    m_ForwardImpulsePossible = false;
  }
}

void HeroJump::Jump() {
  HeroPhysics& hero = HeroPhysics::Instance();
  // Negative torque turns clockwise, the way a body rolls when it travels right.
  hero.SendTorque(hero.maxSpeed > 0 ? -JumpTorque : JumpTorque);
  // Clearing the vertical speed first keeps the jump from depending on how fast the hero was
  // rising or sinking.
  hero.ResetVelocity(false, true, false);
  SoundBank::Instance().JumpSound();
  m_HeroEffect->PlayJumpEffect();
  hero.SendImpulse(m_JumpImpulse);
}

void HeroJump::ForwardImpulse() {
  HeroPhysics& hero = HeroPhysics::Instance();
  Vector2 velocity = hero.Velocity();
  float power = ImpulsePower();
  // A hero with no sideways speed is sent to the right.
  float direction = velocity.x >= 0 ? 1.0f : -1.0f;
  m_HeroEffect->PlayImpulseEffect();
  SoundBank::Instance().DashSound();
  // With the defaults the force runs from 5000 at power 0.25 to 20000 at full power. Being
  // sideways, it also makes SendImpulse re-aim the run.
  hero.SendImpulse(forwardImpulseBase * direction * power * forwardImpulseMultiplier);
}

void HeroJump::FixedUpdate() {
  if (!m_Registered) return;
  bool falling = HeroFalling::Instance().IsFalling();
  if (falling) m_AwaitingTakeOff = false;
  // The timer holds seconds in the air, up to its full value; standing, or with the
  // impulse used up, it waits at its start value.
  if (falling && m_ForwardImpulsePossible) {
    if (m_PowerTime < maxPowerTime)
      m_PowerTime = Maths::Min(m_PowerTime + platform::Engine::Current().FixedDeltaTime(), maxPowerTime);
  } else {
    m_PowerTime = startPowerTime;
  }
  if (!falling) m_ForwardImpulsePossible = true;
}

}  // namespace game::components
