// The game in a browser page: the same engine, flow and data as the desktop's window, driven by
// the page's animation frames. A test page may instead play a script of steps on the game's
// virtual clock, as `rollhop play --script` does, so that a browser test is repeatable.
#include <SDL.h>
#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "app/BrowserChecks.h"
#include "app/BrowserPage.h"
#include "app/FlowSession.h"
#include "app/GameRegistry.h"
#include "app/LevelHarness.h"
#include "app/PlayScript.h"
#include "app/RunReport.h"
#include "app/WindowHost.h"
#include "game/flow/StateGraphManager.h"
#include "game/progress/LevelCatalogue.h"
#include "game/progress/RunRecorder.h"
#include "platform/ads/MakeAdsProvider.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PersistentFiles.h"
#include "platform/core/Random.h"
#include "platform/data/FieldOverrides.h"
#include "platform/graph/StateMachine.h"
#include "platform/json/Json.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/store/BrowserStore.h"
#include "platform/ui/Canvas.h"
#include "platform/web/WebRequest.h"

namespace app {
namespace {

// Where the page's data package puts the game's data.
constexpr const char* DataDir = "/data";

using Clock = std::chrono::steady_clock;

// A text in memory the page's caller frees, as the page's bridges hand texts out.
char* ForThePage(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The page gives the game its own addresses: the data's are the desktop's.
void ApplyAddresses(const PageConfig& config) {
  if (!config.collector.empty())
    platform::FieldOverrides::Set("GameAnalyticsClient", platform::Json{{"endpoint", config.collector}});
  if (!config.probe.empty()) {
    platform::Json probe{{"probeAddress", config.probe}};
    if (!config.probeMarker.empty()) probe["pageMarker"] = config.probeMarker;
    platform::FieldOverrides::Set("InternetConnection", probe);
  }
}

// The page hears of every state the game's flow enters (the tests wait on them).
int FollowStates() {
  return platform::StateMachine::ObserveEntries([](const platform::StateMachine& machine, const platform::GraphState& state) {
    auto* bridge = game::components::StateGraphManager::InstanceOrNull();
    if (bridge && bridge->StateMachineObject() == &machine) BrowserPage::StateEntered(state.name);
  });
}

// The game as a player has it.
class BrowserGame {
 public:
  explicit BrowserGame(const PageConfig& config) {
    m_Engine.SetDataDir(DataDir);
    platform::WebRequests::SetOffline(config.offline);
    platform::ads::AdsProvider::SetCurrent(platform::ads::MakeAdsProvider(config.ads));
    platform::Random::Seed(static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}());
    platform::Store::SetCurrent(platform::BrowserStore::Open());
    platform::ClipCache::SetFolder(std::filesystem::path(platform::PersistentFiles::BrowserFolder) / "clips");
    ::game::components::RunRecorder::AllowGhost(true);
    m_Audio = platform::AudioSystem::Start(m_Engine, true);
    game::LevelCatalogue::LoadDefault();
    m_Engine.LoadSceneNow("Menu");
    m_Observer = FollowStates();
    m_Engine.Tapped().Connect([this](const platform::TapEvent& tap) {
      auto [from, to] = m_Engine.TapWindow();
      BrowserPage::TapActed(tap.time, from, to, m_Engine.GetClock().Now());
    });
    WindowOptions options;
    options.firstFrameShown = [] { BrowserPage::FirstFrameShown(); };
    // Hiding the page or leaving it for another tab or app arrives as the window's hiding and
    // focus loss (SDL's page events) and pauses as on the desktop; a page has no quitting.
    options.canQuit = false;
    std::string why;
    m_Window = WindowSession::Open(m_Engine, std::move(options), why);
    if (!m_Window) throw std::runtime_error(fmt::format("no canvas to draw on: {}", why));
  }

  ~BrowserGame() { platform::StateMachine::StopObserving(m_Observer); }

  void SetCovered(bool covered) { m_Window->SetCovered(covered); }

  // False once the game is over.
  bool Frame() {
    auto start = Clock::now();
    bool going = m_Window->Frame();
    BrowserPage::FrameTook(MillisSince(start));
    return going;
  }

 private:
  platform::Engine m_Engine;
  std::unique_ptr<platform::AudioSystem> m_Audio;
  std::unique_ptr<WindowSession> m_Window;
  int m_Observer = 0;
};

// A script played on the virtual clock, drawn each frame: what `rollhop play --script` does
// headless, step for step, so that both print the same states at the same times.
class ScriptedGame {
 public:
  // The engine `play` plays its scripts on, with the test ads and the choices `play` takes.
  explicit ScriptedGame(const PageConfig& config)
      : m_Engine(MakeHeadlessEngine(DataDir)), m_StepsPerFrame(config.stepsPerFrame) {
    if (config.lastingStore) platform::Store::SetCurrent(platform::BrowserStore::Open());
    platform::WebRequests::SetOffline(!config.online);
    platform::ads::AdsProvider::SetCurrent(platform::ads::MakeAdsProvider(config.ads));
    std::vector<ScriptStep> steps = ParseScript(config.script, "the page's script");
    std::string why;
    platform::Window::Options open;
    m_Window = platform::Window::Open(open, why);
    if (!m_Window) throw std::runtime_error(fmt::format("no canvas to draw on: {}", why));
    m_Renderer = std::make_unique<platform::SceneRenderer>(m_Window->GetGraphics());
    m_Observer = FollowStates();
    m_Session = std::make_unique<FlowSession>(*m_Engine);
    m_Session->OpenMenu(config.level, game::GameMode::Regular);
    m_Runner = std::make_unique<ScriptRunner>(*m_Session, std::move(steps), m_Output, [this](const std::string& name) {
      m_Shot = name;
      BrowserPage::ScriptShot(name);
    });
    m_Runner->SetPicturesAfterTheFrame(true);
  }

  ~ScriptedGame() { platform::StateMachine::StopObserving(m_Observer); }

  bool Frame() {
    m_Window->PollEvents();  // the script plays, not the player
    bool going = true;
    if (m_Shot.empty()) {
      for (int i = 0; i < m_StepsPerFrame; ++i) {
        if (!m_Runner->Advance() || m_Engine->QuitRequested()) {
          going = false;
          break;
        }
        if (!m_Shot.empty()) break;  // the page takes its picture of this moment first
        m_Session->Step();
      }
    }
    m_Renderer->Draw(*m_Engine);
    m_Window->GetGraphics().Present();
    if (!m_FirstShown) BrowserPage::FirstFrameShown();
    m_FirstShown = true;
    if (!going) m_Runner->PrintEntries();
    // The page hears of the states entered, not every frame.
    const std::string output = m_Output.str();
    if (output.size() != m_Reported || !going) {
      m_Reported = output.size();
      BrowserPage::ScriptProgress(output, !going, going ? std::string() : m_Runner->Failure().value_or(""));
    }
    return going;
  }

  void Resume() { m_Shot.clear(); }

 private:
  std::unique_ptr<platform::Engine> m_Engine;
  int m_StepsPerFrame;
  size_t m_Reported = 0;
  std::unique_ptr<platform::Window> m_Window;
  std::unique_ptr<platform::SceneRenderer> m_Renderer;
  std::unique_ptr<FlowSession> m_Session;
  std::ostringstream m_Output;
  std::unique_ptr<ScriptRunner> m_Runner;
  std::string m_Shot;
  bool m_FirstShown = false;
  int m_Observer = 0;
};

std::unique_ptr<BrowserGame> g_Game;
std::unique_ptr<ScriptedGame> g_Script;
std::unique_ptr<BrowserChecks> g_Checks;

template <class Game>
void RunFrame(void* game) {
  try {
    if (static_cast<Game*>(game)->Frame()) return;
    emscripten_cancel_main_loop();
    // A script that is over leaves its last frame on screen; the game that quit says goodbye.
    if constexpr (std::is_same_v<Game, BrowserGame>) BrowserPage::Ended();
  } catch (const std::exception& e) {
    emscripten_cancel_main_loop();
    platform::Log::Error(fmt::format("the game stopped: {}", e.what()));
    BrowserPage::Failed(e.what());
  }
}

}  // namespace
}  // namespace app

// What the page tells the game as it happens.
extern "C" {

EMSCRIPTEN_KEEPALIVE void rollhop_script_resume() {
  if (app::g_Script) app::g_Script->Resume();
}

// The phone's back gesture or key: the same key as a native phone's back button.
EMSCRIPTEN_KEEPALIVE void rollhop_back() {
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.timestamp = SDL_GetTicks();
  back.key.keysym.sym = SDLK_AC_BACK;
  back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&back);
}

// The page's "turn your phone" screen is up (or gone).
EMSCRIPTEN_KEEPALIVE void rollhop_set_covered(int covered) {
  if (app::g_Game) app::g_Game->SetCovered(covered != 0);
}

// The screen's insets (notch, rounded corners, the home bar), in canvas pixels.
EMSCRIPTEN_KEEPALIVE void rollhop_set_safe_insets(float left, float top, float right, float bottom) {
  platform::Canvas::SetSafeInsets({left, top, right, bottom});
}

// A level played headless through the flow, as `rollhop simulate LEVEL --taps T --mode M`
// prints it (on a page opened with ?simulate); the caller frees the text.
EMSCRIPTEN_KEEPALIVE char* rollhop_simulate(const char* level, const char* mode, const char* taps) {
  std::string text;
  try {
    auto engine = app::MakeHeadlessEngine(app::DataDir);
    app::RunSettings settings{level, mode, "exit", 60, std::nullopt};
    text = app::PrintReport(app::SimulateLevel(*engine, app::ChooseLevel(level), settings, app::ParseTaps(taps)));
  } catch (const std::exception& e) {
    text = platform::Json{{"error", e.what()}}.dump();
  }
  return app::ForThePage(text);
}

// What the game's store holds under a key, as JSON ({"int": n}, {"text": "..."} or null), for
// the page's tests; the caller frees it.
EMSCRIPTEN_KEEPALIVE char* rollhop_store_get(const char* key) {
  platform::Json value;
  if (auto i = platform::Store::Current().GetInt(key)) value = {{"int", *i}};
  else if (auto t = platform::Store::Current().GetString(key)) value = {{"text", *t}};
  std::string text = value.dump();
  return app::ForThePage(text);
}

// The page is going away (closed, navigated from, frozen): what waits to be kept is kept now.
EMSCRIPTEN_KEEPALIVE void rollhop_page_hidden() {
  platform::Store::Current().Flush();
  platform::PersistentFiles::Flush();
}

}  // extern "C"

int main() {
  using namespace app;
  try {
    PageConfig config = BrowserPage::Config();
    RegisterGameComponents();
    ApplyAddresses(config);
    // The frame rate is the display's: each animation frame of the page is one frame.
    if (config.simulate) {
      BrowserPage::SimulateReady();
    } else if (!config.webCheck.empty()) {
      g_Checks = std::make_unique<BrowserChecks>(config.webCheck);
      emscripten_set_main_loop_arg(&RunFrame<BrowserChecks>, g_Checks.get(), 0, false);
    } else if (!config.script.empty()) {
      g_Script = std::make_unique<ScriptedGame>(config);
      emscripten_set_main_loop_arg(&RunFrame<ScriptedGame>, g_Script.get(), 0, false);
    } else {
      g_Game = std::make_unique<BrowserGame>(config);
      emscripten_set_main_loop_arg(&RunFrame<BrowserGame>, g_Game.get(), 0, false);
    }
  } catch (const std::exception& e) {
    platform::Log::Error(fmt::format("cannot start: {}", e.what()));
    BrowserPage::Failed(e.what());
    return 1;
  }
  return 0;
}
