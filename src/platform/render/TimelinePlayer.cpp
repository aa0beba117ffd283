/*
 * Plays a timeline on scene objects in two stages. Starting play resolves each track's target once
 * and records the property's present value; from then on every update advances the time, evaluates
 * the tracks and writes the results. Bindings and tracks are matched by index, so binding has to
 * come before applying. Tracks that could not be bound stay in the list but are passed over, which
 * keeps the indices in step.
 */
#include "platform/render/TimelinePlayer.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/VirtualCamera.h"

namespace platform {
namespace {

// For "/Menu/Panel/Title" the root is "Menu" and the rest "Panel/Title". The object's own scene is
// searched first, then the active one, then the survivor scene. A root with the right name but
// without the rest does not end the search.
SceneObject* FindTarget(SceneObject& self, std::string_view path) {
  if (path.empty()) return &self;
  if (path.front() != '/') {
    Transform* t = self.GetTransform().Find(path);
    return t ? &t->GetObject() : nullptr;
  }
  path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view root = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  Engine& engine = Engine::Current();
  for (Scene* scene : {&self.GetScene(), &engine.ActiveScene(), &engine.SurvivorScene()})
    for (SceneObject* o : engine.RootObjects(*scene))
      if (o->Name() == root)
        if (Transform* t = o->GetTransform().Find(rest)) return &t->GetObject();
  return nullptr;
}

// A renderer, an interface graphic or a group: the first component with a colour to tint.
Component* Tinted(const SceneObject& object) {
  for (Component* c : object.GetComponents<Component>())
    if (c->TintColor()) return c;
  return nullptr;
}

// An object with both is driven through its VirtualCamera; its Camera is then left alone.
Component* Lens(const SceneObject& object) {
  if (auto* v = object.GetComponent<VirtualCamera>()) return v;
  return object.GetComponent<Camera>();
}

// The static_cast holds only for components returned by Lens, which are one of these two types.
float LensSize(Component& lens) {
  if (auto* v = dynamic_cast<VirtualCamera*>(&lens)) return v->OrthographicSize();
  return static_cast<Camera&>(lens).OrthographicSize();
}

}  // namespace

void TimelinePlayer::Describe(Fields<TimelinePlayer>& f) {
  f.Add("timeline", &TimelinePlayer::timeline).Add("playOnAwake", &TimelinePlayer::playOnAwake);
}

void TimelinePlayer::SetTimeline(std::string_view name) {
  // Loaded before stopping: if this throws, the player keeps its old timeline and goes on playing.
  auto asset = TimelineAssets::Load(name);
  Stop();
  timeline.asset = std::move(asset);
}

void TimelinePlayer::Awake() {
  if (playOnAwake) Play();
}

void TimelinePlayer::Play() {
  if (!timeline) {
    Log::Error(fmt::format("timeline player on '{}' has no timeline to play", GetObject().Path()));
    return;
  }
  m_Time = 0;
  m_Playing = true;
  ++m_PlayCount;
  // Starting values must be read before the first write, or a first key without a value would
  // start from what the timeline itself had just written. Applying time 0 at once shows the
  // opening values without waiting for an update.
  Bind();
  Apply(0);
}

void TimelinePlayer::Stop() {
  m_Playing = false;
  // The time goes back to 0, so there is no resuming, whereas a timeline that runs out leaves it
  // at the duration.
  m_Time = 0;
}

void TimelinePlayer::Update() {
  if (!m_Playing) return;
  if (!timeline) {  // the field was cleared while playing
    m_Playing = false;
    return;
  }
  Engine& engine = Engine::Current();
  const TimelineAsset& asset = *timeline.asset;
  m_Time += asset.clock == TimelineClock::Real ? engine.UnscaledDeltaTime() : engine.DeltaTime();
  // The last step is cut to the duration so that final keys are written exactly: at 1.95 of 2
  // seconds, a step of 0.1 applies time 2.
  if (m_Time >= asset.duration) {
    m_Time = asset.duration;
    m_Playing = false;
  }
  Apply(m_Time);
}

void TimelinePlayer::Bind() {
  const TimelineAsset& asset = *timeline.asset;
  // Every binding is reset, so nothing captured by an earlier play remains.
  m_Bindings.assign(asset.tracks.size(), {});
  for (size_t i = 0; i < asset.tracks.size(); ++i) {
    const TimelineTrack& track = asset.tracks[i];
    Binding& b = m_Bindings[i];
    auto skip = [&](const std::string& why) {
      Log::Error(fmt::format("timeline '{}' on '{}', track {} ({} of '{}'): {}; the track is skipped", asset.name,
                             GetObject().Path(), i, ToString(track.property), track.target, why));
    };
    SceneObject* target = FindTarget(GetObject(), track.target);
    if (!target) {
      skip("no object at that path");
      continue;
    }
    // Set before the component lookups below, which can still fail. Only the bound flag, set at
    // the end, marks a usable track; each continue leaves the switch and goes on to the next
    // track.
    b.object = target;
    Transform& t = target->GetTransform();
    switch (track.property) {
      case TimelineProperty::Position: b.from = {t.LocalPosition().x, t.LocalPosition().y, 0, 0}; break;
      case TimelineProperty::Scale: b.from = {t.LocalScale().x, t.LocalScale().y, 0, 0}; break;
      case TimelineProperty::Rotation: b.from = {t.LocalRotation(), 0, 0, 0}; break;
      case TimelineProperty::Active: b.from = {target->ActiveSelf() ? 1.0f : 0.0f, 0, 0, 0}; break;
      case TimelineProperty::Color:
      case TimelineProperty::Alpha: {
        Component* r = Tinted(*target);
        if (!r) {
          skip("the object has no renderer or graphic with a colour");
          continue;
        }
        b.component = r;
        Color c = *r->TintColor();
        // Alpha keeps its single number in the first slot, where Evaluate's result is read back
        // from, and not in the fourth as a colour does.
        b.from = track.property == TimelineProperty::Color ? TimelineValue{c.r, c.g, c.b, c.a} : TimelineValue{c.a, 0, 0, 0};
        break;
      }
      case TimelineProperty::LensSize: {
        Component* lens = Lens(*target);
        if (!lens) {
          skip("the object has no VirtualCamera or Camera");
          continue;
        }
        b.component = lens;
        b.from = {LensSize(*lens), 0, 0, 0};
        break;
      }
    }
    b.bound = true;
  }
}

void TimelinePlayer::Apply(float time) {
  const TimelineAsset& asset = *timeline.asset;
  // The timeline field is public and may be replaced during play, so both counts limit the index.
  // Tracks are written in order: when two drive the same property, the later one wins.
  for (size_t i = 0; i < asset.tracks.size() && i < m_Bindings.size(); ++i) {
    const Binding& b = m_Bindings[i];
    SceneObject* target = b.object.Get();
    if (!b.bound || !target) continue;  // a target destroyed while playing is let go
    const TimelineTrack& track = asset.tracks[i];
    TimelineValue v = track.Evaluate(time, b.from);
    Transform& t = target->GetTransform();
    switch (track.property) {
      case TimelineProperty::Position: {
        Vector3 p = t.LocalPosition();
        // Tracks hold only x and y, so the present z is read and written back; scale does the
        // same.
        t.SetLocalPosition({v[0], v[1], p.z});
        break;
      }
      case TimelineProperty::Scale: {
        Vector3 s = t.LocalScale();
        t.SetLocalScale({v[0], v[1], s.z});
        break;
      }
      case TimelineProperty::Rotation: t.SetLocalRotation(v[0]); break;
      case TimelineProperty::Active:
        // The stored 0 or 1 is read as on from 0.5 up. SetActive is called only on a change, not
        // on each update.
        if (target->ActiveSelf() != (v[0] >= 0.5f)) target->SetActive(v[0] >= 0.5f);
        break;
      case TimelineProperty::Color:
      case TimelineProperty::Alpha: {
        Component* r = b.component.Get();
        if (!r || !r->TintColor()) break;
        Color& c = *r->TintColor();
        // A colour track overwrites alpha as well, so an alpha track on the same object takes
        // effect only when listed after it.
        if (track.property == TimelineProperty::Color) c = {v[0], v[1], v[2], v[3]};
        else c.a = v[0];
        break;
      }
      case TimelineProperty::LensSize: {
        Component* lens = b.component.Get();
        // A dynamic_cast of null gives null, so a lens that is gone matches neither branch and
        // nothing is written.
        if (auto* vc = dynamic_cast<VirtualCamera*>(lens)) vc->SetOrthographicSize(v[0]);
        else if (auto* cam = dynamic_cast<Camera*>(lens)) cam->SetOrthographicSize(v[0]);
        break;
      }
    }
  }
}

}  // namespace platform
