#include "game/presentation/ui/LevelEndController.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "game/presentation/ui/RatePanelController.h"
#include "game/progress/LevelManager.h"
#include "game/progress/Singleton.h"
#include "game/utils/Tweens.h"
#include "platform/ui/Text.h"

namespace game::components {
namespace {

std::string Seconds(float seconds) { return fmt::format("{:.2f}", seconds); }
std::string Percent(int value) { return fmt::format("{}%", value); }

}  // namespace

void LevelEndController::Describe(platform::Fields<LevelEndController>& f) {
  f.Add("time", &LevelEndController::time)
      .Add("bestTime", &LevelEndController::bestTime)
      .Add("deaths", &LevelEndController::deaths)
      .Add("levelText", &LevelEndController::levelText)
      .Add("scoreText", &LevelEndController::scoreText)
      .Add("lerpSeconds", &LevelEndController::lerpSeconds);
}

LevelEndController& LevelEndController::Instance() { return Singleton<LevelEndController>::Instance(); }

void LevelEndController::Awake() {
  if (!Singleton<LevelEndController>::Register(this, false)) return;
  // The closing sequence shows the screen before the flow names the level on it.
  SetLevelText(LevelManager::Instance().LevelIndex() + 1);
  // "Best" is the player's own, written with the time once the attempt has ended
  // (SetBestTime): the catalogue's time is only the par the score is measured against.
}

void LevelEndController::SetBestTime(std::optional<double> seconds) {
  bestTime->SetText(seconds ? Seconds(static_cast<float>(*seconds)) : NoBestText);
}

void LevelEndController::SetLevelText(int levelNumber) {
  levelText->SetText(fmt::format(fmt::runtime(LevelCompleteText), levelNumber));
}

// The tweens hold handles, not this: a text destroyed mid-count reads as gone.
void LevelEndController::StartTimeCountAnimation(float levelTime) {
  m_Counted.time = levelTime;
  StartRoutine(utils::Tweens::Float(0, levelTime, lerpSeconds, [text = time](float v) { text->SetText(Seconds(v)); }));
}

void LevelEndController::StartDeathCountAnimation(int deathCount) {
  m_Counted.deaths = deathCount;
  if (deathCount <= 0) {
    deaths->SetText(std::to_string(deathCount));
    return;
  }
  StartRoutine(utils::Tweens::Float(0, static_cast<float>(deathCount), lerpSeconds, [text = deaths](float v) {
    text->SetText(std::to_string(static_cast<int>(v)));
  }));
}

void LevelEndController::StartScoreCountAnimation(float score) {
  const int endValue = static_cast<int>(std::trunc(score));
  m_Counted.score = endValue;
  if (endValue <= 0) {
    scoreText->SetText(Percent(endValue));
    return;
  }
  StartRoutine(utils::Tweens::Int(0, endValue, lerpSeconds, [text = scoreText, endValue](int v) {
    text->SetText(Percent(v));
    if (v == endValue) RatePanelController::Instance().ShowRate(endValue);
  }));
}

}  // namespace game::components
