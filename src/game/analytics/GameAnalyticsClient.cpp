/*
 * Turns game occurrences into analytics events and passes them to the pipeline held in m_Client.
 * Awake has to run first: it builds the pipeline and registers the instance, and until then the
 * queue and send calls do nothing. The level and game methods fill an ordered JSON object,
 * NewEvent stamps it with the game time, and QueueEvent hands the result on. The end of the game
 * goes through SendEvent instead. A passed level is also reported to the mobile SDK when that is
 * connected.
 */
#include "game/analytics/GameAnalyticsClient.h"

#include <cmath>

#include "game/analytics/FirebaseApplication.h"
#include "game/progress/GameTimer.h"
#include "game/progress/Singleton.h"
#include "game/utils/Errors.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Application.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/web/WebRequest.h"

namespace game::components {
namespace {

using analytics::OrderedJson;

// Set by Awake alone; InstanceOrNull, and through it Instance, read it.
platform::Ref<GameAnalyticsClient> s_Instance;

// Callers add their own members afterwards, so the level name and index come first in the written
// parameters.
OrderedJson LevelParams(const std::string& level, int32_t idx) {
  OrderedJson params = OrderedJson::object();
  params[GameAnalyticsClient::LevelParameter] = level;
  params[GameAnalyticsClient::LevelIndexParameter] = idx;
  return params;
}

// A first pass leaves the member out instead of writing false, so its absence means "not a
// repeat".
void AddIgnore(OrderedJson& params, bool isLevelRepeat) {
  if (isLevelRepeat) params[GameAnalyticsClient::LevelIgnoreParameter] = true;
}

// Without a timer the time is 0 and the event is still made.
float SecondsInGame() {
  return Singleton<GameTimer>::Instantiated() ? GameTimer::Instance().GetSecondsInGame() : 0.0f;
}

}  // namespace

void GameAnalyticsClient::Describe(platform::Fields<GameAnalyticsClient>& f) {
  f.Add("game", &GameAnalyticsClient::game)
      .Add("version", &GameAnalyticsClient::version)
      .Add("endpoint", &GameAnalyticsClient::endpoint)
      .Add("eventBatchSize", &GameAnalyticsClient::eventBatchSize)
      .Add("sendDelaySec", &GameAnalyticsClient::sendDelaySec)
      .Add("debugMode", &GameAnalyticsClient::debugMode);
}

GameAnalyticsClient& GameAnalyticsClient::Instance() {
  GameAnalyticsClient* instance = InstanceOrNull();
  if (!instance) utils::Errors::Throw("GameAnalyticsClient is not created yet");
  return *instance;
}

GameAnalyticsClient* GameAnalyticsClient::InstanceOrNull() { return s_Instance.Get(); }

void GameAnalyticsClient::Awake() {
  // A second client destroys its own object and returns before a pipeline is built. Its m_Client
  // stays empty, so calls on it do nothing and the first instance stays registered.
  if (GameAnalyticsClient* current = s_Instance.Get(); current && current != this) {
    platform::SceneObject::Destroy(GetObject());
    return;
  }
  // Has to precede the settings below, which take m_Version. Only the exact text of
  // ApplicationVersion is replaced; another value is used as it is written.
  m_Version = version == ApplicationVersion ? platform::Application::Version() : version;
  // Offline nothing may reach the network: the pipeline then only prints what it would send.
  const bool pipelineDebug = debugMode || platform::WebRequests::IsOffline();
  analytics::AnalyticsSettings settings(game, m_Version, endpoint, eventBatchSize, sendDelaySec, pipelineDebug);
  // The web client gets no time limits here, so the web layer's own apply.
  m_Client = std::make_unique<analytics::AnalyticsClient>(std::make_shared<analytics::PlatformWebClient>(), settings);
  // Registered last: if building the pipeline throws, no half-built instance can be found through
  // s_Instance.
  s_Instance = this;
}

// Stops the daemon but keeps m_Client, so SendEvent still reaches the pipeline afterwards.
void GameAnalyticsClient::OnApplicationQuit() {
  if (m_Client) m_Client->StopDaemon();
}

void GameAnalyticsClient::OnDestroy() {
  // A duplicate has no m_Client to stop, and the comparison limits the stop to the registered
  // instance.
  if (m_Client && s_Instance.Get() == this) m_Client->StopDaemon();
}

// For example, 7.5 seconds are 0.125 minutes, scaled to 12.5, rounded to 13 and returned as 0.13.
float GameAnalyticsClient::GameTimeMinutes(float secondsInGame) {
  const float minutes = secondsInGame / 60.0f;
  // The float widened and scaled by 100 is exact in long double, so a half is a true half.
  const long double hundredths = std::round(static_cast<long double>(minutes) * 100.0L);
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

// The game time is read here, when the event is made, so waiting in the queue does not change it.
analytics::EventData GameAnalyticsClient::NewEvent(const std::string& event, const OrderedJson& params) const {
  return NewEvent(event, GameTimeMinutes(SecondsInGame()), params);
}

analytics::EventData GameAnalyticsClient::NewEvent(const std::string& event, float gameTimeMinutes,
                                                   const OrderedJson& params) {
  // The default params is a null value, not an object, and gives an empty list. Members are passed
  // on as JSON values, so numbers and booleans keep their type.
  std::vector<analytics::Parameter> list;
  if (params.is_object())
    for (const auto& [name, value] : params.items()) list.emplace_back(name, value);
  return analytics::EventData(event, std::move(list), gameTimeMinutes);
}

// Awake builds the pipeline without starting its daemon, so this call has to come after Awake;
// earlier it has no effect.
void GameAnalyticsClient::StartDaemon() {
  if (m_Client) m_Client->StartDaemon();
}

// With no pipeline the event is dropped silently.
void GameAnalyticsClient::QueueEvent(analytics::EventData event) {
  if (m_Client) m_Client->QueueEvent(std::move(event));
}

platform::Task<void> GameAnalyticsClient::SendEvent(analytics::EventData event) {
  // A finished task lets a caller await the result without checking for a pipeline first.
  if (!m_Client) return platform::CompletedTask();
  return m_Client->SendEvent(std::move(event));
}

void GameAnalyticsClient::StartGameEvent(bool isFirstRun) {
  OrderedJson params = OrderedJson::object();
  params[IsFirstRunParameter] = isFirstRun;
  QueueEvent(NewEvent(StartGame, params));
}

void GameAnalyticsClient::LoadLevelEvent(const std::string& level, int32_t idx, bool isLevelRepeat) {
  OrderedJson params = LevelParams(level, idx);
  AddIgnore(params, isLevelRepeat);
  QueueEvent(NewEvent(LoadLevel, params));
}

void GameAnalyticsClient::PassLevelEvent(const std::string& level, int32_t idx, int32_t deathCount, bool isLevelRepeat) {
  OrderedJson params = LevelParams(level, idx);
  params[DeathCountParameter] = deathCount;
  AddIgnore(params, isLevelRepeat);
  QueueEvent(NewEvent(PassLevel, params));
  // This second report does not depend on m_Client. It carries only the index and the repeat flag,
  // and here the flag is present either way, as 1 or 0.
  if (FirebaseApplication::IsConnected())
    platform::analytics::AnalyticsSdk::Current().LogEvent(
        PassLevel, {{LevelIndexParameter, idx}, {LevelIgnoreParameter, isLevelRepeat ? 1 : 0}});
}

void GameAnalyticsClient::StatusLevelEvent(const std::string& level, int32_t idx, int32_t deathCount,
                                           const std::string& fps) {
  OrderedJson params = LevelParams(level, idx);
  params[DeathCountParameter] = deathCount;
  // The rate is stored as text, so it is written as a JSON string and not as a number.
  params[FpsParameter] = fps;
  QueueEvent(NewEvent(StatusLevel, params));
}

void GameAnalyticsClient::ShowInterstitialEvent(const std::string& level, int32_t idx, bool isLevelRepeat) {
  OrderedJson params = LevelParams(level, idx);
  AddIgnore(params, isLevelRepeat);
  QueueEvent(NewEvent(ShowInterstitial, params));
}

void GameAnalyticsClient::TakeRewardedEvent(const std::string& level, int32_t idx, float levelTime, bool settings) {
  OrderedJson params = LevelParams(level, idx);
  // Through JsonFloat 12.3f is written as 12.3; stored directly it would be widened to
  // 12.300000190734863.
  params[LevelTimeParameter] = analytics::JsonFloat(levelTime);
  params[FromSettingsParameter] = settings;
  QueueEvent(NewEvent(TakeRewarded, params));
}

void GameAnalyticsClient::DisableAdsEvent() { QueueEvent(NewEvent(DisableAds)); }

platform::Task<void> GameAnalyticsClient::EndGameEvent() {
  analytics::EventData event = NewEvent(EndGame);
  return SendEvent(std::move(event));
}

}  // namespace game::components
