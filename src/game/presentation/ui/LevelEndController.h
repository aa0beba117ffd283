#pragma once
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Fields.h"

namespace platform {
class Text;
}

namespace game::components {

/// The level-end panel: the level's number, and the time, the deaths and the score counting
/// up from zero over `lerpSeconds` each, the score ending in its grade on the rate panel.
class LevelEndController : public platform::Component {
 public:
  static constexpr const char* LevelCompleteText = "LEVEL {0} COMPLETE!";

  platform::Ref<platform::Text> time;
  platform::Ref<platform::Text> bestTime;
  platform::Ref<platform::Text> deaths;
  platform::Ref<platform::Text> levelText;
  platform::Ref<platform::Text> scoreText;
  float lerpSeconds = 1;

  static void Describe(platform::Fields<LevelEndController>& f);
  static LevelEndController& Instance();

  static constexpr const char* NoBestText = "-";

  void SetLevelText(int levelNumber);
  /// The player's own best time of the level, with two decimals; "-" when there is none.
  void SetBestTime(std::optional<double> seconds);
  /// Seconds with two decimals.
  void StartTimeCountAnimation(float levelTime);
  /// Whole deaths; none shows at once.
  void StartDeathCountAnimation(int deathCount);
  /// A whole percentage (the score cut toward zero); a positive one is graded once it is
  /// reached, none shows at once and is not graded.
  void StartScoreCountAnimation(float score);

  /// What the counts were asked to end on, for reports: empty until each count starts.
  struct Totals {
    std::optional<float> time;
    std::optional<int> deaths;
    std::optional<int> score;
  };
  const Totals& Counted() const { return m_Counted; }

  void Awake() override;

 private:
  Totals m_Counted;
};

}  // namespace game::components
