#include "app/LevelVerifier.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/LevelHarness.h"
#include "game/progress/RunRecord.h"

namespace app {

namespace {

using Json = nlohmann::json;

constexpr int MaxShift = 15;

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(fmt::format("{}: cannot be read", file.string()));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Flag(const Json& layer, const char* name, bool fallback) {
  if (!layer.contains("properties") || !layer["properties"].is_array()) return fallback;
  for (const Json& p : layer["properties"])
    if (p.is_object() && p.value("name", "") == name && p.contains("value") && p["value"].is_boolean()) return p["value"];
  return fallback;
}

// The layers (block groups) each mode builds, in map order.
void CollectGroups(const Json& layers, std::vector<std::array<bool, 3>>& groups) {
  if (!layers.is_array()) return;
  for (const Json& layer : layers) {
    if (!layer.is_object()) continue;
    if (layer.contains("layers")) CollectGroups(layer["layers"], groups);
    if (layer.contains("objects"))
      groups.push_back({Flag(layer, "isRegular", true), Flag(layer, "isRewarded", false), Flag(layer, "isHard", false)});
  }
}

std::vector<std::string> ModesOf(const std::filesystem::path& map) {
  Json json;
  try {
    json = Json::parse(ReadText(map));
  } catch (const Json::exception& e) {
    throw std::runtime_error(fmt::format("{}: not a map: {}", map.string(), e.what()));
  }
  std::vector<std::array<bool, 3>> groups;
  CollectGroups(json.value("layers", Json::array()), groups);
  std::vector<std::string> modes = {"regular"};
  auto layout = [&](size_t m) {
    std::vector<bool> on;
    for (const auto& g : groups) on.push_back(g[m]);
    return on;
  };
  auto any = [&](size_t m) { return std::any_of(groups.begin(), groups.end(), [m](const auto& g) { return g[m]; }); };
  // A mode without a group of its own is not offered (rewarded) or builds nothing.
  if (any(1) && layout(1) != layout(0)) modes.push_back("rewarded");
  if (any(2) && layout(2) != layout(0)) modes.push_back("hard");
  return modes;
}

// A player sees a jump coming about this long before making it (steps).
constexpr int64_t CueLead = 15;
// Slower than this along x (cells/s), the hero gives no place to time a tap by.
constexpr double StandingSpeed = 0.5;

// The cues a player times each tap of `plan` by, taken from the plan's own run: the place the
// hero passes CueLead steps before the tap, or the tap before it when that comes later (a
// quick second tap is timed by the first) or the hero stands still there.
std::vector<std::vector<TapCue>> CuesOf(SolverPool& pool, const std::vector<std::vector<int64_t>>& plans, int64_t maxSteps) {
  std::vector<RunJob> jobs;
  for (const auto& plan : plans) {
    RunJob job;
    job.taps = plan;
    job.maxSteps = maxSteps;
    for (int64_t t : plan) job.traceSteps.push_back(std::max<int64_t>(0, t - CueLead));
    jobs.push_back(job);
  }
  const std::vector<RunResult> traces = pool.Run(jobs);
  std::vector<std::vector<TapCue>> cues;
  for (size_t p = 0; p < plans.size(); ++p) {
    const auto& plan = plans[p];
    std::vector<TapCue> planCues;
    for (size_t i = 0; i < plan.size(); ++i) {
      const int64_t previous = i == 0 ? 0 : plan[i - 1];
      const int64_t at = plan[i] - CueLead;
      TapCue c;
      const bool placed = at > previous && i < traces[p].trace.size() && std::abs(traces[p].trace[i].vx) >= StandingSpeed;
      if (placed) {
        const HeroSample& h = traces[p].trace[i];
        c.x = h.x;
        c.y = h.y;
        c.dir = h.vx > 0 ? 1 : -1;
        c.lead = CueLead;
        c.wait = at - previous + 50;
      } else {
        c.afterTap = true;
        c.lead = plan[i] - previous;
      }
      planCues.push_back(c);
    }
    cues.push_back(planCues);
  }
  return cues;
}

// The plan's taps before `from` as made, the rest by their cues with these offsets.
RunJob CuedJob(const std::vector<int64_t>& kept, const std::vector<TapCue>& cues, size_t from,
               const std::vector<int64_t>& offsets, int64_t maxSteps) {
  RunJob job;
  job.taps = kept;
  for (size_t i = from; i < cues.size(); ++i) {
    job.cues.push_back(cues[i]);
    job.cues.back().offset = offsets[i - from];
  }
  job.maxSteps = maxSteps;
  return job;
}

struct Windows {
  std::vector<std::pair<int, int>> taps;
  int narrowest = -1;
};

// For each plan and each of its taps: how far the tap moves, the taps before it kept and those
// after it following the hero by their cues, and the plan still reaches the exit.
std::vector<Windows> TapWindows(SolverPool& pool, const std::vector<std::vector<int64_t>>& plans,
                                const std::vector<std::vector<TapCue>>& cues, int64_t maxSteps) {
  std::vector<RunJob> jobs;
  for (size_t p = 0; p < plans.size(); ++p)
    for (size_t i = 0; i < plans[p].size(); ++i)
      for (int d = -MaxShift; d <= MaxShift; ++d) {
        if (d == 0) continue;
        std::vector<int64_t> offsets(plans[p].size() - i, 0);
        offsets[0] = d;
        jobs.push_back(CuedJob({plans[p].begin(), plans[p].begin() + static_cast<std::ptrdiff_t>(i)}, cues[p], i, offsets,
                               maxSteps));
      }
  const std::vector<RunResult> results = pool.Run(jobs);
  std::vector<Windows> windows;
  size_t k = 0;
  for (const auto& plan : plans) {
    Windows w;
    for (size_t i = 0; i < plan.size(); ++i) {
      std::vector<bool> ok(2 * MaxShift + 1, true);
      for (int d = -MaxShift; d <= MaxShift; ++d)
        if (d != 0) ok[static_cast<size_t>(d + MaxShift)] = results[k++].end == RunEnd::Exit;
      int early = 0, late = 0;
      while (early < MaxShift && ok[static_cast<size_t>(MaxShift - early - 1)]) ++early;
      while (late < MaxShift && ok[static_cast<size_t>(MaxShift + late + 1)]) ++late;
      w.taps.push_back({early, late});
      w.narrowest = w.narrowest < 0 ? early + late + 1 : std::min(w.narrowest, early + late + 1);
    }
    windows.push_back(w);
  }
  return windows;
}

void HumanPlayers(SolverPool& pool, ModeCheck& check, const std::vector<TapCue>& cues, const HumanModel& model,
                  int64_t maxSteps) {
  const double dt = pool.StepSeconds();
  struct Player {
    std::mt19937_64 random;
    std::vector<int64_t> kept;  // the taps before the checkpoint the hero respawns at
    int64_t start = 0;
    int attempts = 0;
    int deaths = 0;
    double time = 0;
    bool done = false;
  };
  // Each tap aimed at the middle of its window.
  std::vector<int64_t> aims;
  for (const auto& [early, late] : check.windows) aims.push_back((late - early) / 2);
  std::vector<Player> players;
  for (int p = 0; p < model.players; ++p) {
    // The same players for every layout of a level, so that two layouts compare by their own
    // difference and not by the luck of the draw.
    std::seed_seq seq{model.seed, static_cast<uint64_t>(p), std::hash<std::string>{}(check.level)};
    players.push_back({std::mt19937_64(seq), {}, 0, 0, 0, 0, false});
  }
  for (;;) {
    std::vector<RunJob> jobs;
    std::vector<size_t> who;
    for (size_t p = 0; p < players.size(); ++p) {
      Player& player = players[p];
      if (player.done) continue;
      std::normal_distribution<double> error(model.reactionDelay, model.timingSpread);
      std::vector<int64_t> offsets;
      for (size_t i = player.kept.size(); i < cues.size(); ++i)
        offsets.push_back(aims[i] + std::llround(error(player.random) / dt));
      RunJob job = CuedJob(player.kept, cues, player.kept.size(), offsets, maxSteps);
      job.untilRespawn = true;
      jobs.push_back(job);
      who.push_back(p);
    }
    if (jobs.empty()) break;
    const std::vector<RunResult> results = pool.Run(jobs);
    for (size_t k = 0; k < results.size(); ++k) {
      Player& player = players[who[k]];
      const RunResult& r = results[k];
      ++player.attempts;
      player.time += static_cast<double>(r.endStep - player.start) * dt;
      if (r.end == RunEnd::Exit) {
        player.done = true;
        continue;
      }
      ++player.deaths;
      player.time += r.respawnSeconds;
      if (r.checkpointStep >= 0 && r.checkpointStep <= r.endStep && r.checkpointStep > player.start) {
        player.start = r.checkpointStep;
        player.kept.clear();
        for (int64_t t : r.taps)
          if (t < player.start && player.kept.size() < cues.size()) player.kept.push_back(t);
      }
      if (player.attempts >= model.maxAttempts) {
        player.done = true;
        ++check.gaveUp;
      }
    }
  }
  double deaths = 0, time = 0;
  for (const Player& p : players) {
    deaths += p.deaths;
    time += p.time;
  }
  check.humanDeaths = deaths / std::max(1, model.players);
  check.humanTime = time / std::max(1, model.players);
}

void CheckTimes(const CatalogueLevel& level, const ModeCheck& regular, const VerifyOptions& options, VerifyReport& report);
void CheckOrder(const std::vector<ModeCheck>& checks, const VerifyOptions& options, VerifyReport& report);

// Negative when `a` is the easier layout: fewer deaths of the human model, or as many and a
// wider narrowest tap window.
int CompareEase(const ModeCheck& a, const ModeCheck& b, double deathsAlike) {
  if (std::abs(a.humanDeaths - b.humanDeaths) > deathsAlike) return a.humanDeaths < b.humanDeaths ? -1 : 1;
  auto width = [](const ModeCheck& c) { return c.narrowest < 0 ? 1000 : c.narrowest; };
  if (width(a) != width(b)) return width(a) > width(b) ? -1 : 1;
  return 0;
}

}  // namespace

std::vector<CatalogueLevel> ReadCatalogue(const std::filesystem::path& catalogue, bool isGameCatalogue) {
  Json json;
  try {
    json = Json::parse(ReadText(catalogue));
  } catch (const Json::exception& e) {
    throw std::runtime_error(fmt::format("{}: not JSON: {}", catalogue.string(), e.what()));
  }
  if (!json.is_object() || !json.contains("levels") || !json["levels"].is_array())
    throw std::runtime_error(fmt::format("{}: no 'levels' array", catalogue.string()));
  std::vector<CatalogueLevel> levels;
  int number = 0;
  for (const Json& entry : json["levels"]) {
    ++number;
    if (!entry.is_object() || !entry.contains("level") || !entry["level"].is_string())
      throw std::runtime_error(fmt::format("{}: levels[{}]: no 'level' name", catalogue.string(), number - 1));
    CatalogueLevel level;
    level.level = entry["level"];
    auto number_of = [&](const char* field) {
      if (!entry.contains(field)) return 0.0;
      if (!entry[field].is_number())
        throw std::runtime_error(fmt::format("{}: levels[{}].{}: not a number", catalogue.string(), number - 1, field));
      return entry[field].get<double>();
    };
    level.averageLevelTime = number_of("averageLevelTime");
    level.bestLevelTime = number_of("bestLevelTime");
    const std::filesystem::path map = catalogue.parent_path() / (level.level + ".tmj");
    level.played = isGameCatalogue ? std::to_string(number) : map.string();
    level.map = map;
    level.modes = ModesOf(map);
    levels.push_back(level);
  }
  return levels;
}

VerifyReport VerifyLevels(const SolverPool::EngineFactory& factory, const std::vector<CatalogueLevel>& levels,
                          const VerifyOptions& options) {
  VerifyReport report;
  for (const CatalogueLevel& level : levels) {
    std::vector<ModeCheck> checks;
    for (const std::string& mode : level.modes) {
      if (options.progress) options.progress(fmt::format("{} ({})", level.level, mode));
      SolverPool pool(factory, level.played, ParseMode(mode), options.jobs);
      const auto maxSteps = static_cast<int64_t>(std::llround(options.solve.maxSeconds / pool.StepSeconds()));
      ModeCheck check;
      check.level = level.level;
      check.mode = mode;
      check.stepSeconds = pool.StepSeconds();
      check.solution = Solve(pool, options.solve);
      if (check.solution.solved) {
        // The human model plays the plan with the most room, which need not be the fastest.
        std::vector<std::vector<int64_t>> plans = {check.solution.taps};
        plans.insert(plans.end(), check.solution.others.begin(), check.solution.others.end());
        const std::vector<std::vector<TapCue>> cues = CuesOf(pool, plans, maxSteps);
        const std::vector<Windows> windows = TapWindows(pool, plans, cues, maxSteps);
        size_t roomiest = 0;
        auto room = [](const Windows& w) { return w.narrowest < 0 ? 1000 : w.narrowest; };
        for (size_t i = 1; i < plans.size(); ++i)
          if (room(windows[i]) > room(windows[roomiest])) roomiest = i;
        check.plan = plans[roomiest];
        check.windows = windows[roomiest].taps;
        check.narrowest = windows[roomiest].narrowest;
        HumanPlayers(pool, check, cues[roomiest], options.human, maxSteps);
      } else {
        report.failures.push_back(fmt::format("{}: the {} layout is not solved: {}", level.level, mode, check.solution.why));
      }
      checks.push_back(check);
    }
    CheckOrder(checks, options, report);
    const ModeCheck& regular = checks.front();
    if (regular.solution.solved) CheckTimes(level, regular, options, report);
    for (ModeCheck& c : checks) report.checks.push_back(std::move(c));
  }
  return report;
}

namespace {

void CheckOrder(const std::vector<ModeCheck>& checks, const VerifyOptions& options, VerifyReport& report) {
  if (checks.empty() || checks.front().mode != "regular") return;
  const ModeCheck& regular = checks.front();
  for (const ModeCheck& c : checks) {
    if (&c == &regular || !c.solution.solved || !regular.solution.solved) continue;
    const int order = CompareEase(c, regular, options.deathsAlike);
    if (c.mode == "rewarded" && order >= 0)
      report.failures.push_back(fmt::format(
          "{}: the rewarded layout is not easier than the regular one (human model {:.2f} deaths against {:.2f}, "
          "narrowest tap window {} steps against {})",
          regular.level, c.humanDeaths, regular.humanDeaths, c.narrowest, regular.narrowest));
    if (c.mode == "hard" && order <= 0)
      report.failures.push_back(fmt::format(
          "{}: the hard layout is not harder than the regular one (human model {:.2f} deaths against {:.2f}, "
          "narrowest tap window {} steps against {})",
          regular.level, c.humanDeaths, regular.humanDeaths, c.narrowest, regular.narrowest));
  }
}

void CheckTimes(const CatalogueLevel& level, const ModeCheck& regular, const VerifyOptions& options, VerifyReport& report) {
  const double best = regular.solution.time;
  if (level.bestLevelTime < best - 0.005)
    report.failures.push_back(fmt::format("{}: bestLevelTime {:.2f} s is faster than possible (the solver's best {:.2f} s)",
                                          level.level, level.bestLevelTime, best));
  else if (level.bestLevelTime > best + options.bestMargin)
    report.failures.push_back(fmt::format(
        "{}: bestLevelTime {:.2f} s is more than {:.2f} s slower than the solver's best {:.2f} s", level.level,
        level.bestLevelTime, options.bestMargin, best));
  const double allowed = std::max(options.averageSeconds, options.averageShare * regular.humanTime);
  if (std::abs(level.averageLevelTime - regular.humanTime) > allowed)
    report.failures.push_back(fmt::format(
        "{}: averageLevelTime {:.1f} s is more than {:.1f} s off the human model's {:.1f} s ({:.2f} deaths a player)",
        level.level, level.averageLevelTime, allowed, regular.humanTime, regular.humanDeaths));
}

}  // namespace

std::pair<double, double> MeasuredTimes(const VerifyReport& report, const std::string& level) {
  for (const ModeCheck& c : report.checks)
    if (c.level == level && c.mode == "regular" && c.solution.solved)
      return {std::round(c.solution.time * 100) / 100, std::round(c.humanTime * 10) / 10};
  throw std::runtime_error(fmt::format("{}: no measured times (its regular layout is not solved)", level));
}

void UpdateCatalogueTimes(const std::filesystem::path& catalogue, const std::vector<CatalogueLevel>& levels,
                          const VerifyReport& report) {
  std::string text = ReadText(catalogue);
  for (const CatalogueLevel& level : levels) {
    auto [best, average] = MeasuredTimes(report, level.level);
    // The entry runs from its "level" member to the closing brace of its object.
    const std::string key = fmt::format("\"level\": \"{}\"", level.level);
    size_t at = text.find(key);
    if (at == std::string::npos) at = text.find(fmt::format("\"level\":\"{}\"", level.level));
    if (at == std::string::npos) throw std::runtime_error(fmt::format("{}: no entry for '{}'", catalogue.string(), level.level));
    const size_t begin = text.rfind('{', at), end = text.find('}', at);
    std::string entry = text.substr(begin, end - begin);
    auto set = [&entry](const char* field, double value) {
      const std::regex member(fmt::format("(\"{}\"\\s*:\\s*)-?[0-9.eE+-]+", field));
      const std::string number = fmt::format("{}", value);
      if (std::smatch m; std::regex_search(entry, m, member))
        entry.replace(static_cast<size_t>(m.position(0)), static_cast<size_t>(m.length(0)), m.str(1) + number);
      else entry.insert(entry.find_last_not_of(" \n") + 1, fmt::format(", \"{}\": {}", field, number));
    };
    set("averageLevelTime", average);
    set("bestLevelTime", best);
    text.replace(begin, end - begin, entry);
  }
  const std::filesystem::path temporary = catalogue.string() + ".new";
  {
    std::ofstream out(temporary);
    out << text;
    if (!out) throw std::runtime_error(fmt::format("{}: cannot be written", temporary.string()));
  }
  std::filesystem::rename(temporary, catalogue);
}

}  // namespace app

namespace app {

void WriteVerifiedRecord(const std::filesystem::path& record, const std::vector<CatalogueLevel>& levels,
                         const VerifyReport& report) {
  Json json = Json::object();
  if (std::filesystem::exists(record)) {
    try {
      json = Json::parse(ReadText(record));
    } catch (const Json::exception& e) {
      throw std::runtime_error(fmt::format("{}: not JSON: {}", record.string(), e.what()));
    }
    if (!json.is_object()) throw std::runtime_error(fmt::format("{}: not a JSON object", record.string()));
  }
  for (const CatalogueLevel& level : levels) {
    Json modes = Json::object();
    for (const ModeCheck& c : report.checks) {
      if (c.level != level.level) continue;
      if (!c.solution.solved) throw std::runtime_error(fmt::format("{}: its {} layout is not solved", level.level, c.mode));
      modes[c.mode] = {{"taps", c.solution.taps},
                       {"time", std::round(c.solution.time * 10000) / 10000},
                       {"window", c.narrowest},
                       {"deaths", std::round(c.humanDeaths * 100) / 100},
                       {"humanTime", std::round(c.humanTime * 10) / 10}};
    }
    json[level.level] = {{"map", game::HashMapFile(level.map)}, {"modes", modes}};
  }
  const std::filesystem::path temporary = record.string() + ".new";
  {
    std::ofstream out(temporary);
    // One line a level, so that a change to one level is one line of a diff.
    out << "{\n";
    size_t i = 0;
    for (const auto& [name, entry] : json.items())
      out << "  " << Json(name).dump() << ": " << entry.dump() << (++i < json.size() ? ",\n" : "\n");
    out << "}\n";
    if (!out.flush()) throw std::runtime_error(fmt::format("{}: cannot be written", temporary.string()));
  }
  std::filesystem::rename(temporary, record);
}

VerifyReport CheckVerifiedRecord(const SolverPool::EngineFactory& factory, const std::vector<CatalogueLevel>& levels,
                                 const std::filesystem::path& record, const VerifyOptions& options) {
  VerifyReport report;
  Json json;
  try {
    json = Json::parse(ReadText(record));
  } catch (const Json::exception& e) {
    throw std::runtime_error(fmt::format("{}: not JSON: {}", record.string(), e.what()));
  }
  const std::string again = "; measure it again with `rollhop verify-levels --update`";
  for (const CatalogueLevel& level : levels) {
    if (!json.is_object() || !json.contains(level.level) || !json[level.level].is_object()) {
      report.failures.push_back(fmt::format("{}: not in {}{}", level.level, record.string(), again));
      continue;
    }
    const Json& entry = json[level.level];
    if (entry.value("map", "") != game::HashMapFile(level.map)) {
      report.failures.push_back(fmt::format("{}: {} changed since it was measured{}", level.level, level.map.string(), again));
      continue;
    }
    const Json modes = entry.value("modes", Json::object());
    std::vector<ModeCheck> checks;
    for (const std::string& mode : level.modes) {
      ModeCheck check;
      check.level = level.level;
      check.mode = mode;
      try {
        const Json& m = modes.at(mode);
        check.plan = m.at("taps").get<std::vector<int64_t>>();
        check.solution.time = m.at("time").get<double>();
        check.narrowest = m.at("window").get<int>();
        check.humanDeaths = m.at("deaths").get<double>();
        check.humanTime = m.at("humanTime").get<double>();
      } catch (const Json::exception& e) {
        report.failures.push_back(fmt::format("{}: {}: '{}' is missing or wrong ({}){}", level.level, record.string(), mode,
                                              e.what(), again));
        continue;
      }
      if (options.progress) options.progress(fmt::format("{} ({})", level.level, mode));
      SolverPool pool(factory, level.played, ParseMode(mode), 1);
      RunJob job;
      job.taps = check.plan;
      job.maxSteps = static_cast<int64_t>(std::llround(options.solve.maxSeconds / pool.StepSeconds()));
      const RunResult run = pool.Run({job})[0];
      check.stepSeconds = pool.StepSeconds();
      if (run.end != RunEnd::Exit) {
        report.failures.push_back(fmt::format("{}: the recorded {} plan now ends with a {} on step {}{}", level.level, mode,
                                              ToString(run.end), run.endStep, again));
        continue;
      }
      if (std::abs(run.exitTime - check.solution.time) > 0.005) {
        report.failures.push_back(fmt::format("{}: the recorded {} plan now reaches the exit after {:.2f} s, not {:.2f} s{}",
                                              level.level, mode, run.exitTime, check.solution.time, again));
        continue;
      }
      check.solution.solved = true;
      check.solution.taps = check.plan;
      check.solution.exitStep = run.endStep;
      checks.push_back(check);
    }
    CheckOrder(checks, options, report);
    if (!checks.empty() && checks.front().mode == "regular") CheckTimes(level, checks.front(), options, report);
    for (ModeCheck& c : checks) report.checks.push_back(std::move(c));
  }
  return report;
}

}  // namespace app
