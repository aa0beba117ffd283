#pragma once
#include <cstdint>
#include <string>

namespace app {

/// What the page (browser/index.html) tells the game, from its address and its own settings.
struct PageConfig {
  /// The analytics collector's address; by default the page's own origin.
  std::string collector;
  /// A page of the game's own origin that the connection probe fetches past the offline
  /// cache, and a text it holds.
  std::string probe;
  std::string probeMarker;
  std::string ads = "normal";
  bool offline = false;
  /// Test pages only: a script of steps (as `rollhop play --script` reads) played on the
  /// game's virtual clock instead of the game, `stepsPerFrame` physics steps each frame.
  std::string script;
  int level = 0;
  int stepsPerFrame = 1;
  /// Whether the scripted session plays with the page's lasting store rather than a fresh one,
  /// and lets its connection probe reach the network (as `play --online`).
  bool lastingStore = false;
  bool online = false;
  /// Test pages only: no game, but levels played headless on request (rollhop_simulate).
  bool simulate = false;
  /// Test pages only: no game, but the web transport tried against this folder ('/' at the end).
  std::string webCheck;
};

/// The page's side of the game: its settings, and what the game reports back to it (read by
/// the page and by the browser tests through `Module.rollhop`).
class BrowserPage {
 public:
  /// Throws std::invalid_argument naming the setting that is malformed.
  static PageConfig Config();

  static void FirstFrameShown();
  /// The game's flow entered a state.
  static void StateEntered(const std::string& name);
  /// The CPU milliseconds of one frame of the game (its tick and its drawing).
  static void FrameTook(double milliseconds);
  /// A tap as the engine dealt with it: its moment and the stretch of time of the physics step
  /// it acted on, on the engine's clock, whose reading now is `clockNow`.
  static void TapActed(double tapTime, double stepStart, double stepEnd, double clockNow);
  /// The game asked to quit: the page says so and offers to start again.
  static void Ended();
  /// A fault that stops the game, shown on the page.
  static void Failed(const std::string& why);

  /// A scripted session: the states entered so far, whether it is over and why it failed.
  static void ScriptProgress(const std::string& output, bool done, const std::string& failure);
  /// A scripted session stopped at a screenshot step, until the page calls
  /// rollhop_script_resume.
  static void ScriptShot(const std::string& name);
  /// The page may call rollhop_simulate now.
  static void SimulateReady();
  /// The web transport's checks are over: their results, as a JSON list.
  static void ChecksDone(const std::string& results);
};

}  // namespace app
