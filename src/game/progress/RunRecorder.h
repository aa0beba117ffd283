#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "game/progress/RunRecord.h"
#include "platform/core/Component.h"

namespace game::components {

/// Records the attempt of the level scene it is in: from the start of play to the exit, a
/// restart or leaving the level (deaths respawn within the attempt). Taps are counted where
/// the graph hands them to the hero (the "HeroJump.OnPlayerInput" operation), as the physics
/// step they act on. A finished attempt faster than the stored best becomes the best run; the
/// best run shows as a ghost while the level is played. One per level scene.
class RunRecorder : public platform::Component {
 public:
  /// The store's setting for the ghost (1: shown, the default; 0: not).
  static constexpr const char* GhostSettingKey = "GhostOn";

  static RunRecorder* Current();

  /// Plays `taps` back in the next attempt to begin, each on its step, however the frames fall.
  static void PlayBack(std::vector<uint64_t> taps);
  /// For this session only: false hides the ghost whatever the store's setting says.
  static void AllowGhost(bool allowed);
  static bool GhostShown();
  /// The last attempt that ended (its scene may be gone), none before one did.
  static const std::optional<RunRecord>& LastEnded();

  /// True once play began in this scene.
  bool Begun() const { return m_Begun; }
  bool Over() const { return m_Record.end != "playing"; }
  /// The attempt so far (or as it ended).
  const RunRecord& Record() const { return m_Record; }
  /// The attempt as it ended, or as it stands now (its steps so far) while it goes on.
  RunRecord Snapshot() const;
  /// The seconds of the player's best finished run of this level and mode on this map, as
  /// stored (so, after the exit, counting this attempt); none while there is none.
  std::optional<double> BestSeconds() const;
  /// Physics steps of play so far.
  uint64_t PlayStep() const;
  /// The engine's step count when play began.
  uint64_t BaseStep() const { return m_Base; }

  /// The graph handed a tap to the hero.
  void OnTap();

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  void Begin();
  void End(const char* how);
  void ShowGhost();

  RunRecord m_Record;
  bool m_Begun = false;
  bool m_Hit = false;  // the hero was hit since play last went on
  uint64_t m_Base = 0;
  int m_Observer = 0;
};

}  // namespace game::components
