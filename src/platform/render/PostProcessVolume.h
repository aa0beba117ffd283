#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Listed.h"
#include "platform/data/Fields.h"
#include "platform/render/PostProcessProfile.h"

namespace platform {

class Camera;

/// A post-processing profile applied to the picture with a weight. A global volume applies
/// everywhere; a local one while the camera's volume trigger (Camera::VolumeTrigger(), or the
/// camera's own object) is inside the world bounds of an enabled collider on its object.
class PostProcessVolume : public Component, public Listed<PostProcessVolume> {
 public:
  /// 0 to 1: how much of the profile is applied over what lies below it.
  float weight = 1;
  bool isGlobal = true;
  /// Volumes are blended from the lowest priority up; the highest is applied last.
  int32_t priority = 0;
  PostProcessProfile profile;

  static void Describe(Fields<PostProcessVolume>& f);

  float Weight() const;
  void SetWeight(float w);
  const PostProcessProfile& Profile() const { return profile; }

  /// Enabled in an active object, and global or holding the camera's trigger.
  bool AppliesTo(const Camera& camera) const;

  /// What the camera shows: the neutral profile with every applying volume blended over it
  /// by its weight, from the lowest priority up (on equal priority, in the order found).
  static PostProcessProfile Evaluate(const Camera& camera);
};

}  // namespace platform
