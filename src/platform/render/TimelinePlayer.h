#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"
#include "platform/render/TimelineAssets.h"

namespace platform {

/// Plays a timeline asset: while playing, each update moves its time on (by game or real
/// time, as the asset says) and writes every track's value at that time to its target. At
/// the end it writes the last keys and stops. Targets are looked up when play starts; a
/// track whose target or needed component is missing is logged then and skipped.
class TimelinePlayer : public Component {
 public:
  TimelineAssetRef timeline;
  bool playOnAwake = false;

  static void Describe(Fields<TimelinePlayer>& f);

  /// The timeline's name, or "" for none.
  const std::string& Timeline() const { return timeline.Name(); }
  /// Throws DataError when the timeline is missing or broken; a player that is playing stops.
  void SetTimeline(std::string_view name);

  /// Starts from time 0, again from the start when already playing. First keys without a
  /// value start from what their property holds now.
  void Play();
  /// Stops where it is; the properties keep their values.
  void Stop();
  bool IsPlaying() const { return m_Playing; }
  /// Seconds since play started.
  float Time() const { return m_Time; }
  float Duration() const { return timeline ? timeline.asset->duration : 0.0f; }
  /// How many times play started.
  int32_t PlayCount() const { return m_PlayCount; }

  void Awake() override;
  void Update() override;

 private:
  struct Binding {
    Ref<SceneObject> object;
    Ref<Component> component;  // the renderer or lens a colour or lens track drives
    TimelineValue from{};
    bool bound = false;
  };

  void Bind();
  void Apply(float time);

  std::vector<Binding> m_Bindings;
  float m_Time = 0;
  bool m_Playing = false;
  int32_t m_PlayCount = 0;
};

}  // namespace platform
