/*
 * Holds the vocabulary shared by the state graph and the code, so that both sides refer to
 * variables, panels and events by the same strings. Events travel as text: EventVariables pairs a
 * variable with an event, the manager stores the event's member name in that variable, and later
 * raises the event under the same name. Variables live in three scopes, on the machine's object,
 * in the application and in the active scene, and a name must be looked up in the scope it belongs
 * to. The EnumNames table at the end supplies the event texts.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/Enum.h"
#include "platform/core/SceneObject.h"
#include "platform/graph/GraphValue.h"
#include "platform/graph/VariableDeclarations.h"

namespace game {

/// The names the state graph and the code share: variables, panels and events.
class StateGraphVariables {
 public:
  // The class has only static members and nested types, so it is never instantiated.
  StateGraphVariables() = delete;

  /// The graph's custom events; raised by member name, so the names are the interface.
  enum class Events : int32_t {
    // Renaming a member together with its row in the name table changes the text that is raised,
    // and a graph listening for the old text no longer hears it. The numbers play no part in
    // raising an event.
    OnLevelFadeOut = 0,
    OnLevelFadeIn = 1,
    OnReachExit = 2,
    OnHeroHit = 3,
    OnDeadAnimationEnd = 4,
    OnSpawnAnimationEnd = 5,
    OnRiseRewarded = 6,
    OnRewardedWatched = 7,
    OnInterstitialClosed = 8,
    OnDonateAdSkip = 9,
    OnAdFailedToShow = 10,
    OnSkipRewarded = 11,
    OnShowTutorial = 12,
    OnLastLevel = 13,
  };

  // Object variables written by the bridge.
  static constexpr const char* GameManager = "GameManager";
  // The name of the variable, not of the scene: the bridge stores the value of MenuScene under it.
  static constexpr const char* MenuSceneName = "MenuSceneName";

  // Declared for the graph's own use; no code reads or writes them.
  static constexpr const char* SoundBank = "SoundBank";
  static constexpr const char* AnalyticsClient = "AnalyticsClient";
  static constexpr const char* UserData = "UserData";
  static constexpr const char* StatusEventLoop = "StatusEventLoop";
  static constexpr const char* LevelManager = "LevelManager";

  // Object variables holding the name of one Events member each.
  static constexpr const char* OnLevelFadeOutEvent = "OnLevelFadeOutEvent";
  // The variable's name ends in Event, its value does not: OnHeroHitEvent holds the text
  // "OnHeroHit". An event added to the enum needs a constant here and a row in EventVariables, or
  // the graph gets no variable for it.
  static constexpr const char* OnLevelFadeInEvent = "OnLevelFadeInEvent";
  static constexpr const char* OnReachExitEvent = "OnReachExitEvent";
  static constexpr const char* OnShowTutorialEvent = "OnShowTutorialEvent";
  static constexpr const char* OnLastLevelEvent = "OnLastLevelEvent";
  static constexpr const char* OnHeroHitEvent = "OnHeroHitEvent";
  static constexpr const char* OnDeadAnimationEndEvent = "OnDeadAnimationEndEvent";
  static constexpr const char* OnSpawnAnimationEndEvent = "OnSpawnAnimationEndEvent";
  static constexpr const char* OnRiseRewardedEvent = "OnRiseRewardedEvent";
  static constexpr const char* OnRewardedWatchedEvent = "OnRewardedWatchedEvent";
  static constexpr const char* OnDonateAdSkipEvent = "OnDonateAdSkipEvent";
  static constexpr const char* OnInterstitialClosedEvent = "OnInterstitialClosedEvent";
  static constexpr const char* OnSkipRewardedEvent = "OnSkipRewardedEvent";
  static constexpr const char* OnAdFailedToShowEvent = "OnAdFailedToShowEvent";

  /// The fourteen event-name variables with the member each one names.
  static constexpr std::pair<const char*, Events> EventVariables[] = {
      {OnLevelFadeOutEvent, Events::OnLevelFadeOut},
      {OnLevelFadeInEvent, Events::OnLevelFadeIn},
      {OnReachExitEvent, Events::OnReachExit},
      {OnShowTutorialEvent, Events::OnShowTutorial},
      {OnLastLevelEvent, Events::OnLastLevel},
      {OnHeroHitEvent, Events::OnHeroHit},
      {OnDeadAnimationEndEvent, Events::OnDeadAnimationEnd},
      {OnSpawnAnimationEndEvent, Events::OnSpawnAnimationEnd},
      {OnRiseRewardedEvent, Events::OnRiseRewarded},
      {OnRewardedWatchedEvent, Events::OnRewardedWatched},
      {OnDonateAdSkipEvent, Events::OnDonateAdSkip},
      {OnInterstitialClosedEvent, Events::OnInterstitialClosed},
      {OnSkipRewardedEvent, Events::OnSkipRewarded},
      {OnAdFailedToShowEvent, Events::OnAdFailedToShow},
  };

  // The scene name that the bridge writes into the MenuSceneName variable.
  static constexpr const char* MenuScene = "Menu";

  // Application variables.
  static constexpr const char* CurrentLevelIdx = "CurrentLevelIdx";
  // Both level variables get a default from the bridge only when undefined, -1 for the index and
  // an empty string for the name, so values set earlier survive a scene change.
  static constexpr const char* CurrentLevelName = "CurrentLevelName";

  // Scene variables: panels and buttons of the scene's interface.
  static constexpr const char* DisableAdPanel = "DisableAdPanel";
  // These strings are looked up in the active scene's declarations, so each must match the name
  // the scene gives its variable.
  static constexpr const char* NoInternetPanel = "NoInternetPanel";
  static constexpr const char* RewardedTimerPanel = "RewardedTimerPanel";
  static constexpr const char* AdErrorPanel = "AdErrorPanel";
  static constexpr const char* SettingsPanel = "SettingsPanel";
  static constexpr const char* ThankYouPanel = "ThankYouPanel";
  // Unlike the panels around it, this name has no getter below.
  static constexpr const char* CloseTutorialButton = "CloseTutorialButton";
  static constexpr const char* HUD = "HUD";
  static constexpr const char* LastLevelPanel = "LastLevelPanel";

  // Overwrites any earlier value and returns the same declarations, which lets calls be chained.
  static platform::VariableDeclarations& SetVariable(platform::VariableDeclarations& declarations,
                                                     const std::string& name, platform::GraphValue value);
  /// Sets the variable only when it is not yet defined.
  static platform::VariableDeclarations& SetVariableIfNull(platform::VariableDeclarations& declarations,
                                                           const std::string& name, platform::GraphValue value);

  // The active scene's panel variables; each throws when the scene does not define it.
  static platform::SceneObject& GetDisableAdPanel();
  // The returned reference belongs to the scene that is active now; fetch it again after a scene
  // change instead of keeping it.
  static platform::SceneObject& GetNoInternetPanel();
  static platform::SceneObject& GetRewardedTimerPanel();
  static platform::SceneObject& GetAdErrorPanel();
  static platform::SceneObject& GetSettingsPanel();
  static platform::SceneObject& GetThankYouPanel();
  static platform::SceneObject& GetHUD();
  static platform::SceneObject& GetLastLevelPanel();
};

std::string ToString(StateGraphVariables::Events e);

}  // namespace game

// Placed after the class because the nested Events type must be complete before it can be named
// here. The strings are what the graph sees, so a row that differs from its enumerator changes the
// event raised: for OnReachExit, both the variable OnReachExitEvent and the triggered event take
// the text in this table. Rows are matched by enumerator, so each new event needs one.
template <>
struct platform::EnumNames<game::StateGraphVariables::Events> {
  using E = game::StateGraphVariables::Events;
  static constexpr std::pair<E, const char*> Values[] = {
      {E::OnLevelFadeOut, "OnLevelFadeOut"},
      {E::OnLevelFadeIn, "OnLevelFadeIn"},
      {E::OnReachExit, "OnReachExit"},
      {E::OnHeroHit, "OnHeroHit"},
      {E::OnDeadAnimationEnd, "OnDeadAnimationEnd"},
      {E::OnSpawnAnimationEnd, "OnSpawnAnimationEnd"},
      {E::OnRiseRewarded, "OnRiseRewarded"},
      {E::OnRewardedWatched, "OnRewardedWatched"},
      {E::OnInterstitialClosed, "OnInterstitialClosed"},
      {E::OnDonateAdSkip, "OnDonateAdSkip"},
      {E::OnAdFailedToShow, "OnAdFailedToShow"},
      {E::OnSkipRewarded, "OnSkipRewarded"},
      {E::OnShowTutorial, "OnShowTutorial"},
      {E::OnLastLevel, "OnLastLevel"},
  };
};
