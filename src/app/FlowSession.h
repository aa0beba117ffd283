#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/progress/GameMode.h"
#include "game/progress/LevelCatalogue.h"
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

  /// Opens the menu with level `number` of the choice's levels saved as the next to play (0:
  /// the store's as it is), in `mode`.
  void OpenMenu(const struct LevelChoice& choice, game::GameMode mode);
  void OpenMenu(int number, game::GameMode mode);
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
  /// The back key (Escape, a phone's back), as the window hands it over; `canQuit` false as in
  /// a browser page.
  void Back(bool canQuit = true);
  /// The buttons a player could press now, by name.
  std::vector<std::string> ButtonsOnScreen() const;
  /// What a player who only taps does when the game asks something: closes the tutorial,
  /// declines an offer, closes an error.
  void DeclineWhatIsAsked();

  /// The current state of the game's graph ("" before it runs).
  std::string State() const;
  bool InScene(const std::string& scene) const;
  double Now() const;
  /// Seconds of play of the current level: the physics step the game's float level timer
  /// stands for, times StepSeconds; 0 before play.
  double PlaySeconds() const;
  /// Physics steps of play of the current level.
  int64_t PlayStep() const;
  /// The fixed step as the decimal it was set from (0.02, not the float 0.0199999996), so that
  /// a tap asked for at 3.10 s acts after step 155 rather than one step late.
  double StepSeconds() const;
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

/// A level to play and the levels it is played among: the game's catalogue when `levels` is
/// empty, else these (another catalogue, or one map on its own).
struct LevelChoice {
  int number = 1;
  std::optional<std::vector<game::LevelInfo>> levels;
  int tutorialLevels = 0;
};

/// A catalogue file anywhere, its maps looked up beside it first, then in data/levels.
game::LevelCatalogue LoadCatalogue(const std::filesystem::path& file);
/// Level `level` of `catalogue` (its name, map name or number): by default the game's
/// catalogue, where a map outside it (a name in data/levels or a .tmj file) is played on its
/// own as a one-level catalogue. Throws std::invalid_argument naming what is not found.
LevelChoice ChooseLevel(const std::string& level, const std::filesystem::path& catalogue = {});

}  // namespace app
