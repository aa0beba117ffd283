#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/analytics/EventProcessor.h"
#include "game/analytics/Records.h"
#include "platform/async/Task.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game::components {

/// The one place where game code reports what happens: turns each occurrence into an event
/// with its parameters and game time and hands it to the pipeline it owns.
class GameAnalyticsClient : public platform::Component {
 public:
  static constexpr const char* StartGame = "start_game";
  static constexpr const char* PassLevel = "pass_level";
  static constexpr const char* StatusLevel = "status";
  static constexpr const char* LoadLevel = "load_level";
  static constexpr const char* DisableAds = "disable_ads";
  static constexpr const char* TakeRewarded = "take_rewarded";
  static constexpr const char* EndGame = "end_game";
  static constexpr const char* ShowInterstitial = "show_interstitial";
  static constexpr const char* IsFirstRunParameter = "first_run";
  static constexpr const char* DeathCountParameter = "death_count";
  static constexpr const char* LevelParameter = "level";
  static constexpr const char* LevelIndexParameter = "level_idx";
  static constexpr const char* LevelIgnoreParameter = "level_ignore";
  static constexpr const char* LevelTimeParameter = "level_time";
  static constexpr const char* FromSettingsParameter = "from_settings";
  static constexpr const char* FpsParameter = "fps";
  static constexpr const char* ApplicationVersion = "Application.version";

  std::string game = "untitled";
  /// ApplicationVersion stands for the application's own version string.
  std::string version = ApplicationVersion;
  std::string endpoint = "http://127.0.0.1:8080";
  int32_t eventBatchSize = 30;
  int32_t sendDelaySec = 60;
  bool debugMode = true;

  static void Describe(platform::Fields<GameAnalyticsClient>& f);
  static GameAnalyticsClient& Instance();
  /// The registered instance while it is alive.
  static GameAnalyticsClient* InstanceOrNull();

  bool IsDebugMode() const { return debugMode; }

  void StartGameEvent(bool isFirstRun);
  void LoadLevelEvent(const std::string& level, int32_t idx, bool isLevelRepeat);
  void PassLevelEvent(const std::string& level, int32_t idx, int32_t deathCount, bool isLevelRepeat);
  void StatusLevelEvent(const std::string& level, int32_t idx, int32_t deathCount, const std::string& fps);
  void ShowInterstitialEvent(const std::string& level, int32_t idx, bool isLevelRepeat);
  void TakeRewardedEvent(const std::string& level, int32_t idx, float levelTime, bool settings);
  void DisableAdsEvent();
  /// Sent at once, not queued: the game is ending. Best effort; it may be lost.
  platform::Task<void> EndGameEvent();

  void StartDaemon();
  void QueueEvent(analytics::EventData event);
  platform::Task<void> SendEvent(analytics::EventData event);
  /// params is an object whose members keep insertion order: one parameter per member.
  analytics::EventData NewEvent(const std::string& event, const analytics::OrderedJson& params = {}) const;
  static analytics::EventData NewEvent(const std::string& event, float gameTimeMinutes,
                                       const analytics::OrderedJson& params = {});

  /// Seconds in game as minutes rounded to two decimals, a half away from zero.
  static float GameTimeMinutes(float secondsInGame);

  /// The pipeline; empty on a duplicate that removed itself.
  analytics::AnalyticsClient* Client() const { return m_Client.get(); }
  /// The version sent in the session URL.
  const std::string& EffectiveVersion() const { return m_Version; }

  void Awake() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<analytics::AnalyticsClient> m_Client;
  std::string m_Version;
};

}  // namespace game::components
