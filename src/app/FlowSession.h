#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/progress/GameMode.h"
#include "game/progress/LevelInfo.h"

namespace platform {
class Engine;
}

namespace app {

/// A session of the whole game as a player has it, for the tools: the menu scene, its game
/// manager and graph, taps and button presses as the player makes them; one fixed step a frame.
/// Follows every state the game's graph enters and every graph event raised.
class FlowSession {
 public:
  struct Entry {
    double time;  // seconds on the session's clock
    std::string state;
  };

  explicit FlowSession(platform::Engine& engine);
  ~FlowSession();
  FlowSession(const FlowSession&) = delete;
  FlowSession& operator=(const FlowSession&) = delete;

  /// Opens the menu with catalogue level `number` saved as the next to play, in `mode`. With
  /// `only`, the catalogue holds that one level instead (a map outside the catalogue).
  void OpenMenu(int number, game::GameMode mode, const std::optional<game::LevelInfo>& only = std::nullopt);
  /// Taps from the menu into the level and steps until play begins (a tutorial that opens as
  /// play begins counts); throws std::runtime_error naming the state reached otherwise.
  void StartLevel(double maxSeconds = 30);

  /// One frame of one fixed step.
  void Step();
  /// Steps until `done` holds; false when `maxSeconds` of the clock passed first.
  bool StepUntil(const std::function<bool()>& done, double maxSeconds);
  /// A tap now, acting on the next step.
  void Tap();
  /// Presses the button object of that name as a touch on it would; throws
  /// std::invalid_argument naming the buttons on screen when it is not one of them.
  void Press(const std::string& button);
  /// The buttons a player could press now, by name.
  std::vector<std::string> ButtonsOnScreen() const;
  /// What a player who only taps does when the game asks something: closes the tutorial,
  /// declines an offer, closes an error.
  void DeclineWhatIsAsked();

  /// The current state of the game's graph ("" before it runs).
  std::string State() const;
  bool InScene(const std::string& scene) const;
  double Now() const;
  /// Seconds of play of the current level (the game's level timer), on the physics step its
  /// float sum stands for; 0 before play.
  double PlaySeconds() const;
  /// Physics steps of play of the current level (PlaySeconds in steps).
  int64_t PlayStep() const;
  const std::vector<Entry>& Entered() const { return m_Entered; }
  /// Graph events raised since the last call.
  std::vector<std::string> TakeEvents();

 private:
  platform::Engine& m_Engine;
  std::vector<Entry> m_Entered;
  std::vector<std::string> m_Events;
  double m_Start = 0;
  int m_Observer = 0;
  int m_Listener = 0;
};

/// The step of play on which a tap given in seconds of play is made: the first whose time
/// (steps × the step as written, 0.02 s, not its float value) reaches it. A tap made on step
/// k acts on step k + 1.
int64_t TapStep(double seconds, double stepSeconds);

/// Catalogue level `level` (its name, map name or number) or, for a map outside the catalogue
/// (a name in data/levels or a .tmj file), a one-level catalogue entry for it.
struct LevelChoice {
  int number = 1;
  std::optional<game::LevelInfo> only;
};
LevelChoice ChooseLevel(const std::string& level);

}  // namespace app
