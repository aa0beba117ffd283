#include "app/FlowSession.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "app/InputRouter.h"
#include "app/ScreenButtons.h"
#include "game/flow/StateGraphManager.h"
#include "game/progress/DataStorage.h"
#include "game/progress/GameStatus.h"
#include "game/progress/GameTimer.h"
#include "game/progress/LevelCatalogue.h"
#include "game/progress/LevelImporter.h"
#include "game/progress/LevelManager.h"
#include "game/progress/LevelObjectKinds.h"
#include "game/progress/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/json/Json.h"
#include "platform/graph/EventBus.h"
#include "platform/graph/StateMachine.h"
#include "platform/ui/PointerHandler.h"

namespace app {

using namespace game::components;

FlowSession::FlowSession(platform::Engine& engine) : m_Engine(engine), m_Start(engine.RealTime()) {
  m_Observer = platform::StateMachine::ObserveEntries([this](const platform::StateMachine& machine, const platform::GraphState& state) {
    auto* bridge = StateGraphManager::InstanceOrNull();
    if (bridge && bridge->StateMachineObject() == &machine) m_Entered.push_back({Now(), state.name});
  });
  m_Listener = platform::EventBus::Register(platform::EventHooks::Custom,
                                            [this](const platform::GraphEvent& e) { m_Events.push_back(e.name); });
}

FlowSession::~FlowSession() {
  platform::StateMachine::StopObserving(m_Observer);
  platform::EventBus::Unregister(platform::EventHooks::Custom, m_Listener);
}

void FlowSession::OpenMenu(const LevelChoice& choice, game::GameMode mode) {
  m_Engine.LoadSceneNow("Menu");
  if (choice.levels) {
    LevelManager& levels = LevelManager::Instance();
    levels.levels = *choice.levels;
    levels.tutorialLevels = choice.tutorialLevels;
  }
  if (choice.number > 0) game::DataStorage::SetLevel(choice.number);
  GameStatus::Instance().Mode = mode;
}

void FlowSession::OpenMenu(int number, game::GameMode mode) { OpenMenu(LevelChoice{number, std::nullopt, 0}, mode); }

void FlowSession::StartLevel(double maxSeconds) {
  Step();
  Tap();
  auto inPlay = [this] {
    const std::string state = State();
    return InScene("Level") && (state == "Play" || state == "Tutorial");
  };
  if (!StepUntil(inPlay, maxSeconds))
    throw std::runtime_error(fmt::format("the level did not start within {} s: the game is in state '{}'", maxSeconds,
                                         State().empty() ? "none" : State()));
  // What play opened with (the tutorial) is on screen for a frame before it can be answered.
  Step();
}

void FlowSession::Step() { m_Engine.Step(m_Engine.FixedDeltaTime()); }

bool FlowSession::StepUntil(const std::function<bool()>& done, double maxSeconds) {
  const double until = Now() + maxSeconds;
  while (!done()) {
    if (Now() > until) return false;
    Step();
  }
  return true;
}

void FlowSession::Tap() { m_Engine.QueueTap({m_Engine.GetClock().Now()}); }

std::vector<std::string> FlowSession::ButtonsOnScreen() const {
  std::vector<std::string> names;
  for (auto* handler : m_Engine.FindObjectsOfType<platform::PointerDownHandler>())
    if (auto* c = dynamic_cast<platform::Component*>(handler); c && !PressHandlers(c->GetObject()).empty())
      names.push_back(c->GetObject().Name());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void FlowSession::Press(const std::string& button) {
  for (auto* handler : m_Engine.FindObjectsOfType<platform::PointerDownHandler>()) {
    auto* c = dynamic_cast<platform::Component*>(handler);
    if (!c || c->GetObject().Name() != button) continue;
    std::vector<platform::PointerDownHandler*> handlers = PressHandlers(c->GetObject());
    if (handlers.empty()) continue;
    for (platform::PointerDownHandler* h : handlers) h->OnPointerDown({{}, m_Engine.GetClock().Now()});
    return;
  }
  std::vector<std::string> shown = ButtonsOnScreen();
  throw std::invalid_argument(fmt::format("no button '{}' on screen in state '{}' (on screen: {})", button, State(),
                                          shown.empty() ? "none" : fmt::format("{}", fmt::join(shown, ", "))));
}

void FlowSession::Back(bool canQuit) { PressBack(m_Engine, m_Engine.GetClock().Now(), 0, 0, canQuit); }

void FlowSession::DeclineWhatIsAsked() {
  const std::string state = State();
  auto pressFirst = [this](std::initializer_list<const char*> buttons) {
    std::vector<std::string> shown = ButtonsOnScreen();
    for (const char* b : buttons)
      if (std::find(shown.begin(), shown.end(), b) != shown.end()) return Press(b);
  };
  if (state == "Tutorial") pressFirst({"CloseTutorialButton"});
  else if (state.starts_with("RiseRewarded")) pressFirst({"SkipRewardedButton", "CloseNoInternetButton"});
  else if (state.starts_with("RewardedShowFailed")) pressFirst({"CloseAdErrorButton"});
}

std::string FlowSession::State() const {
  auto* bridge = StateGraphManager::InstanceOrNull();
  auto* machine = bridge ? bridge->StateMachineObject() : nullptr;
  return machine ? machine->CurrentStateName() : std::string();
}

bool FlowSession::InScene(const std::string& scene) const { return m_Engine.ActiveScene().Name() == scene; }

double FlowSession::Now() const { return m_Engine.RealTime() - m_Start; }

double FlowSession::PlaySeconds() const { return static_cast<double>(PlayStep()) * StepSeconds(); }

int64_t FlowSession::PlayStep() const {
  if (!game::Singleton<GameStatus>::Instantiated() || !game::Singleton<GameTimer>::Instantiated()) return 0;
  return std::llround(double(GameStatus::Instance().LevelTime()) / double(m_Engine.FixedDeltaTime()));
}

double FlowSession::StepSeconds() const { return std::round(double(m_Engine.FixedDeltaTime()) * 1e6) / 1e6; }

std::vector<std::string> FlowSession::TakeEvents() { return std::exchange(m_Events, {}); }

namespace {

// A map with mistakes fails here with its own message (every mistake, by file, object and
// field) rather than as a level that never starts.
void CheckMap(const std::string& levelName) {
  game::LevelImporter::ImportFile(game::LevelImporter::LevelFile(levelName), *game::LevelObjectKinds::Default());
}

}  // namespace

game::LevelCatalogue LoadCatalogue(const std::filesystem::path& file) {
  // The maps beside the file stand for their names before the catalogue checks them.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw std::invalid_argument(fmt::format("{}: no such catalogue file", file.string()));
  nlohmann::json doc = nlohmann::json::parse(platform::ReadTextFile(file), nullptr, false);
  if (doc.is_object() && doc.contains("levels") && doc["levels"].is_array())
    for (const auto& entry : doc["levels"])
      if (entry.is_object() && entry.contains("level") && entry["level"].is_string()) {
        const std::string name = entry["level"];
        std::filesystem::path beside = file.parent_path() / (name + ".tmj");
        if (game::LevelImporter::IsLevelName(name) && std::filesystem::is_regular_file(beside, ec))
          game::LevelImporter::UseMapFile(name, beside);
      }
  return game::LevelCatalogue::Load(file);
}

LevelChoice ChooseLevel(const std::string& level, const std::filesystem::path& catalogueFile) {
  if (!catalogueFile.empty()) {
    game::LevelCatalogue catalogue = LoadCatalogue(catalogueFile);
    std::optional<int> number = catalogue.Find(level);
    if (!number)
      throw std::invalid_argument(fmt::format("'{}' is not a level of {} (a name, a map name or 1 to {})", level,
                                              catalogueFile.string(), catalogue.LevelCount()));
    CheckMap(catalogue.Level(*number).level);
    return {*number, catalogue.Levels(), catalogue.TutorialLevels()};
  }
  const bool isFile = level.size() > 4 && level.ends_with(".tmj");
  if (!isFile) {
    game::LevelCatalogue catalogue = game::LevelCatalogue::LoadDefault();
    if (std::optional<int> number = catalogue.Find(level)) {
      CheckMap(catalogue.Level(*number).level);
      return {*number, std::nullopt, 0};
    }
  }
  game::LevelInfo info;
  if (isFile) {
    std::filesystem::path file(level);
    // What is there but is no file is refused by the reader, by name.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) throw std::invalid_argument(fmt::format("{}: no such map file", level));
    // A level name of its own, so that the map is imported from this file and not looked up.
    info.level = "file-" + file.stem().string();
    for (char& c : info.level)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    game::LevelImporter::UseMapFile(info.level, file);
    info.name = file.stem().string();
  } else {
    std::filesystem::path file = game::LevelImporter::LevelFile(level);  // throws on a name that is not one
    if (!std::filesystem::is_regular_file(file))
      throw std::invalid_argument(fmt::format("'{}' is neither a catalogue level nor a map in {}", level,
                                              file.parent_path().string()));
    info.level = level;
    info.name = level;
  }
  CheckMap(info.level);
  return {1, std::vector<game::LevelInfo>{info}, 0};
}

}  // namespace app
