#include "platform/render/PostProcessVolume.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"

namespace platform {

void PostProcessVolume::Describe(Fields<PostProcessVolume>& f) {
  f.Add("weight", &PostProcessVolume::weight)
      .Add("isGlobal", &PostProcessVolume::isGlobal)
      .Add("priority", &PostProcessVolume::priority)
      .Add("profile", &PostProcessVolume::profile);
}

float PostProcessVolume::Weight() const { return weight >= 0 ? std::min(weight, 1.0f) : 0.0f; }

void PostProcessVolume::SetWeight(float w) {
  weight = w;
  weight = Weight();
}

bool PostProcessVolume::AppliesTo(const Camera& camera) const {
  if (!IsActiveAndEnabled()) return false;
  if (isGlobal) return true;
  SceneObject* trigger = camera.VolumeTrigger();
  Vector2 at = (trigger ? *trigger : camera.GetObject()).GetTransform().Position();
  for (Collider2D* c : GetObject().GetComponents<Collider2D>())
    if (c->Enabled() && c->WorldBounds().Contains(at)) return true;
  return false;
}

PostProcessProfile PostProcessVolume::Evaluate(const Camera& camera) {
  std::vector<PostProcessVolume*> volumes;
  for (PostProcessVolume* v : All())
    if (v->Awoken() && v->AppliesTo(camera)) volumes.push_back(v);
  std::stable_sort(volumes.begin(), volumes.end(),
                   [](const PostProcessVolume* a, const PostProcessVolume* b) { return a->priority < b->priority; });
  PostProcessProfile result;
  for (PostProcessVolume* v : volumes) result = PostProcessProfile::Lerp(result, v->profile, v->Weight());
  return result;
}

}  // namespace platform
