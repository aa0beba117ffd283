#pragma once
#include <optional>

#include "platform/core/Component.h"
#include "platform/physics/Collision2D.h"

namespace game::components {

/// The hero's one falling flag. A contact whose normal points up (y above NormalYMin) grounds
/// the hero; once the grounding contact ends, a short probe under the hero runs every frame
/// and the hero falls on the first frame it finds nothing (so rolling from one block onto the
/// next never counts as falling).
class HeroFalling : public platform::Component {
 public:
  static constexpr float RaycastBottomShift = 0.05f;
  static constexpr float FloorRaycastLength = 0.3f;
  static constexpr float NormalYMin = 0.69f;

  static HeroFalling& Instance();

  bool IsFalling() const { return m_IsFalling; }
  void SetIsFalling(bool falling) { m_IsFalling = falling; }
  /// Whether anything solid lies within maxDistance below a point RaycastBottomShift under
  /// the bottom of the hero's collider.
  bool IsFloorFound(float maxDistance) const;

  void Awake() override;
  void Update() override;
  void OnCollisionEnter2D(const platform::Collision2D& collision) override;
  void OnCollisionExit2D(const platform::Collision2D& collision) override;

 private:
  std::optional<platform::Collision2D> m_BottomCollision;
  bool m_CheckFloor = false;
  bool m_IsFalling = true;
  bool m_Registered = false;
};

}  // namespace game::components
