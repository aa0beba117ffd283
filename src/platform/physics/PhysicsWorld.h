#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

class b2World;

namespace platform {

class Collider2D;
class Rigidbody2D;

/// The 2D simulation of the running engine, one of its systems. It is made and added to the
/// engine when the first body or collider is enabled, and goes when the last one does.
///
/// Each fixed step: moved transforms and changed fields are taken in (of a fixed collider that
/// has not changed for a while, within ColdSlices steps; queries take in everything at once),
/// the world is stepped,
/// bodies move their transforms, then the contact and trigger callbacks collected during the
/// step are dispatched in the order the simulation found them (enters and exits), followed by
/// the stays of every contact and overlap still present, oldest first. Handlers may switch a
/// body static or destroy objects: the world is not stepping then. Exits caused by a change
/// made outside the step (a collider disabled, an object destroyed) come after the next step.
/// The world does not step while the game is edited.
class PhysicsWorld final : public EngineSystem {
 public:
  /// Steps a fixed collider stays watched every step after it was made or last changed.
  static constexpr uint64_t HotSteps = 50;
  /// The other fixed colliders are looked at one slice of this many per step.
  static constexpr size_t ColdSlices = 8;

  ~PhysicsWorld() override;

  static PhysicsWorld& Current();
  static PhysicsWorld* CurrentOrNull();

  void FixedStep(float dt) override;
  /// Takes in every transform moved and field changed since the last step.
  void SyncTransforms();
  /// What a query takes in: everything, the first time in a frame or step or after colliders
  /// came or went; the bodies alone otherwise.
  void SyncForQuery();
  uint64_t StepCount() const { return m_StepCount; }

  b2World& World();

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  struct Impl;

  explicit PhysicsWorld(Engine& engine);
  void Add(Rigidbody2D& body);
  void Remove(Rigidbody2D& body);
  void Add(Collider2D& collider);
  void Remove(Collider2D& collider);
  void ReleaseIfEmpty();
  void DropHot(size_t index);
  struct Epoch {
    uint64_t frame = ~0ull, fixedStep = 0, changes = 0;
    bool operator==(const Epoch&) const = default;
  };
  Epoch QueryEpoch() const;
  void SyncBodies();
  void Sync(bool everything);
  bool Refresh(Collider2D& collider);
  void MakeHot(Collider2D& collider);
  void Dispatch();
  void WriteBackBodies();

  Engine& m_Engine;
  std::unique_ptr<Impl> m_Impl;
  std::vector<Rigidbody2D*> m_Bodies;
  std::vector<Collider2D*> m_Colliders;
  std::vector<Collider2D*> m_Hot;
  size_t m_ColdCursor = 0;
  uint64_t m_Changes = 0;  // colliders or bodies added or removed
  Epoch m_QueryEpoch;
  uint64_t m_StepCount = 0;
  bool m_Busy = false;  // stepping or dispatching: the world must not go away
};

}  // namespace platform
