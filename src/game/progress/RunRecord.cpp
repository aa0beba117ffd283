/*
 * Turns a recorded run into JSON text and back, and decides whether a record fits the present
 * level file and which run is kept as the best. Reading checks the fields one by one and throws at
 * the first bad one, so a returned record has passed all the checks. BestRuns stores the same text
 * that replay files use, which means a change of format affects saved best runs as well. The map
 * hash ties a run to the exact level it was played on, both for replays and for comparing times.
 */
#include "game/progress/RunRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/core/Application.h"
#include "platform/data/DataError.h"
#include "platform/json/Json.h"
#include "platform/store/Store.h"

namespace game {

using platform::DataError;
using platform::Json;

namespace {

// Written by WriteRunRecord and required by ReadRunRecord; changing it makes existing replays
// unreadable.
constexpr const char* FormatName = "rollhop-replay";
constexpr uint64_t MaxSteps = 3600ull * 1000;  // an hour at a millisecond step: far past any level

// Never returns, which the readers below rely on: they use a value straight after its check
// without an else branch.
[[noreturn]] void Bad(const std::string& source, const std::string& field, const std::string& detail) {
  throw DataError({source, "", "", field}, detail);
}

// `prefix` names the object the member is in ("outcome.").
const Json& Member(const Json& doc, const char* field, const std::string& source, const std::string& prefix = "") {
  // Returns a reference into the document, so the document must outlive it.
  auto it = doc.find(field);
  if (it == doc.end()) Bad(source, prefix + field, "missing");
  return *it;
}

// Optional covers absence only: a member that is present but not a string fails even when it is
// not required.
std::string String(const Json& doc, const char* field, const std::string& source, bool required = true,
                   const std::string& prefix = "") {
  auto it = doc.find(field);
  if (it == doc.end()) {
    if (required) Bad(source, prefix + field, "missing");
    return {};
  }
  if (!it->is_string()) Bad(source, prefix + field, "not a string");
  return it->get<std::string>();
}

uint64_t Count(const Json& value, const std::string& source, const std::string& field) {
  // A number written as 3.0 is floating point to the JSON library and is refused, while 3 passes.
  if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<uint64_t>() > MaxSteps)
    Bad(source, field, fmt::format("not a whole number of 0 to {}", MaxSteps));
  return value.get<uint64_t>();
}

float Coordinate(const Json& value, const std::string& source, const std::string& field) {
  if (!value.is_number()) Bad(source, field, "not a number");
  double v = value.get<double>();
  // Checked as a double, before the value is narrowed to float.
  if (!std::isfinite(v) || std::fabs(v) > 1e6) Bad(source, field, "not a position in the level");
  return static_cast<float>(v);
}

}  // namespace

platform::Vector2 RunRecord::PositionAt(double step) const {
  if (path.empty()) return {};
  // Turns steps into a place between samples: with pathEvery 5, step 12 gives 2.4, which blends
  // 0.6 of path[2] with 0.4 of path[3]. The two limits keep negative steps at the start and
  // prevent a division by zero.
  const double at = std::max(step, 0.0) / std::max(pathEvery, 1);
  const auto i = static_cast<size_t>(std::floor(at));
  // Also covers a path of a single sample, and guarantees that path[i + 1] exists below.
  if (i + 1 >= path.size()) return path.back();
  const auto f = static_cast<float>(at - static_cast<double>(i));
  if (f == 0) return path[i];
  return path[i] * (1 - f) + path[i + 1] * f;
}

uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  // Bytes are taken as unsigned, since a negative char would be sign-extended and change the hash.
  // The multiplication wraps at 64 bits by design, and empty input returns the starting value.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string HashMapFile(const std::filesystem::path& file) {
  // Padding to 16 digits gives each hash one spelling, so hashes can be compared as strings.
  return fmt::format("fnv1a64:{:016x}", Fnv1a64(platform::ReadTextFile(file)));
}

// These names go into replay files and store keys. Renaming one would make older records of that
// mode unreadable and leave their best runs under a key that is no longer looked up.
std::string ModeName(GameMode mode) {
  switch (mode) {
    case GameMode::Rewarded: return "rewarded";
    case GameMode::Hard: return "hard";
    default: return "regular";
  }
}

std::optional<GameMode> ModeFromName(std::string_view name) {
  // Searches through ModeName so both directions agree; a new mode has to be added to this list as
  // well.
  for (GameMode m : {GameMode::Regular, GameMode::Rewarded, GameMode::Hard})
    if (ModeName(m) == name) return m;
  return std::nullopt;
}

std::string WriteRunRecord(const RunRecord& r) {
  // The ordered variant keeps members in the order they are added; the default JSON type would
  // sort them by name.
  nlohmann::ordered_json doc;
  doc["format"] = FormatName;
  doc["formatVersion"] = RunRecord::FormatVersion;
  doc["version"] = r.version;
  doc["level"] = r.level;
  if (!r.mapFile.empty()) doc["mapFile"] = r.mapFile;
  if (!r.catalogue.empty()) doc["catalogue"] = r.catalogue;
  doc["mapHash"] = r.mapHash;
  doc["mode"] = ModeName(r.mode);
  // A float step of 0.02 widens to about 0.01999999955; rounding to nine decimals restores 0.02.
  doc["stepSeconds"] = std::round(r.stepSeconds * 1e9) / 1e9;  // the float step, as written in data
  doc["taps"] = r.taps;
  if (r.askedTaps) doc["askedTaps"] = *r.askedTaps;
  // "time" is only for people reading the file: ReadRunRecord ignores it, and Seconds computes the
  // time from the steps and the step length.
  doc["outcome"] = {{"end", r.end}, {"reachedExit", r.reachedExit}, {"steps", r.steps},
                    {"time", std::round(r.Seconds() * 10000) / 10000}, {"deaths", r.deaths}};
  doc["pathEvery"] = r.pathEvery;
  nlohmann::ordered_json path = nlohmann::ordered_json::array();
  for (platform::Vector2 p : r.path) path.push_back({p.x, p.y});
  doc["path"] = std::move(path);
  // One member per line; the long lists stay on one line each.
  std::string out = "{\n";
  // Counts the members written so that the last one gets no comma, which JSON would not allow.
  size_t i = 0;
  for (const auto& [key, value] : doc.items())
    out += fmt::format("  {}: {}{}\n", nlohmann::ordered_json(key).dump(), value.dump(), ++i < doc.size() ? "," : "");
  return out + "}\n";
}

RunRecord ReadRunRecord(std::string_view text, const std::string& source) {
  Json doc = platform::ParseJson(text, source);
  if (!doc.is_object()) Bad(source, "", "not a JSON object");
  // Format and version are checked before the other members, so a foreign file is reported as such
  // and not as one with a missing field.
  if (String(doc, "format", source) != FormatName) Bad(source, "format", fmt::format("not \"{}\"", FormatName));
  const Json& formatVersion = Member(doc, "formatVersion", source);
  // Only the exact version is read. Raising FormatVersion therefore also makes stored best runs
  // unreadable, and BestRuns::Load then treats them as absent.
  if (!formatVersion.is_number_integer() || formatVersion.get<int64_t>() != RunRecord::FormatVersion)
    Bad(source, "formatVersion", fmt::format("{} is not {}, the version this build reads", formatVersion.dump(), RunRecord::FormatVersion));
  RunRecord r;
  r.version = String(doc, "version", source);
  r.level = String(doc, "level", source);
  if (r.level.empty()) Bad(source, "level", "empty");
  r.mapFile = String(doc, "mapFile", source, false);
  r.catalogue = String(doc, "catalogue", source, false);
  r.mapHash = String(doc, "mapHash", source);
  const std::string mode = String(doc, "mode", source);
  std::optional<GameMode> m = ModeFromName(mode);
  if (!m) Bad(source, "mode", fmt::format("'{}' is not regular, rewarded or hard", mode));
  r.mode = *m;
  const Json& step = Member(doc, "stepSeconds", source);
  // Both bounds are exclusive, so 0.0001 and 1 themselves fail.
  if (!step.is_number() || !(step.get<double>() > 0.0001 && step.get<double>() < 1)) Bad(source, "stepSeconds", "not a step of 0.0001 to 1 seconds");
  r.stepSeconds = step.get<double>();

  const Json& taps = Member(doc, "taps", source);
  if (!taps.is_array()) Bad(source, "taps", "not a list of step numbers");
  for (size_t i = 0; i < taps.size(); ++i) {
    const std::string field = fmt::format("taps[{}]", i);
    uint64_t s = Count(taps[i], source, field);
    // Taps must rise strictly: [3, 7] passes, while [3, 3] fails at taps[1].
    if (s == 0 || (!r.taps.empty() && s <= r.taps.back())) Bad(source, field, "not a step after the one before (steps count from 1)");
    r.taps.push_back(s);
  }

  if (auto asked = doc.find("askedTaps"); asked != doc.end()) {
    if (!asked->is_array()) Bad(source, "askedTaps", "not a list of seconds");
    // Created before the loop so that an empty list stays distinct from an absent one.
    r.askedTaps.emplace();
    for (size_t i = 0; i < asked->size(); ++i) {
      const Json& t = (*asked)[i];
      if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0)
        Bad(source, fmt::format("askedTaps[{}]", i), "not a time of 0 or more");
      r.askedTaps->push_back(t.get<double>());
    }
  }

  const Json& outcome = Member(doc, "outcome", source);
  if (!outcome.is_object()) Bad(source, "outcome", "not an object");
  r.end = String(outcome, "end", source, true, "outcome.");
  if (r.end != "exit" && r.end != "death" && r.end != "restart" && r.end != "quit" && r.end != "playing")
    Bad(source, "outcome.end", fmt::format("'{}' is not exit, death, restart, quit or playing", r.end));
  const Json& reached = Member(outcome, "reachedExit", source, "outcome.");
  if (!reached.is_boolean()) Bad(source, "outcome.reachedExit", "not true or false");
  r.reachedExit = reached.get<bool>();
  r.steps = Count(Member(outcome, "steps", source, "outcome."), source, "outcome.steps");
  const Json& deaths = Member(outcome, "deaths", source, "outcome.");
  // The upper limit also ensures the count fits an int.
  if (!deaths.is_number_integer() || deaths.get<int64_t>() < 0 || deaths.get<int64_t>() > 1000000)
    Bad(source, "outcome.deaths", "not a count of 0 or more");
  r.deaths = deaths.get<int>();

  const Json& every = Member(doc, "pathEvery", source);
  // A minimum of 1 keeps the sample spacing usable as a divisor in PositionAt.
  if (!every.is_number_integer() || every.get<int64_t>() < 1 || every.get<int64_t>() > 1000) Bad(source, "pathEvery", "not a step count of 1 to 1000");
  r.pathEvery = every.get<int>();
  const Json& path = Member(doc, "path", source);
  if (!path.is_array()) Bad(source, "path", "not a list of [x, y] positions");
  for (size_t i = 0; i < path.size(); ++i) {
    const std::string field = fmt::format("path[{}]", i);
    if (!path[i].is_array() || path[i].size() != 2) Bad(source, field, "not an [x, y] position");
    r.path.push_back({Coordinate(path[i][0], source, field), Coordinate(path[i][1], source, field)});
  }
  return r;
}

// Reports only the first obstacle, testing the level file before the game version. An unreadable
// level file becomes a message too, so the caller gets text and not an exception.
std::string ReplayMismatch(const RunRecord& record, const std::filesystem::path& mapFile, const std::string& source) {
  std::string hash;
  try {
    hash = HashMapFile(mapFile);
  } catch (const std::exception&) {
    return fmt::format("{}: the level file {} it was recorded on cannot be read", source, mapFile.string());
  }
  if (hash != record.mapHash)
    return fmt::format("{}: recorded on another level file: {} is {} now, the replay was recorded on {}", source,
                       mapFile.string(), hash, record.mapHash);
  const std::string version = platform::Application::Version();
  if (record.version != version)
    return fmt::format("{}: recorded by version {} of the game, this is version {}", source, record.version, version);
  return {};
}

std::string BestRuns::Key(std::string_view level, GameMode mode) {
  // The hard mode of level "L1" is kept under "BestRun/L1/hard".
  return fmt::format("BestRun/{}/{}", level, ModeName(mode));
}

std::optional<RunRecord> BestRuns::Load(std::string_view level, GameMode mode) {
  const std::string key = Key(level, mode);
  std::optional<std::string> text = platform::Store::Current().GetString(key);
  if (!text) return std::nullopt;
  try {
    return ReadRunRecord(*text, "store key " + key);
  } catch (const std::exception&) {
    return std::nullopt;  // unreadable: the next finished run takes its place
  }
}

bool BestRuns::Offer(const RunRecord& run) {
  if (!run.reachedExit || run.end != "exit") return false;
  std::optional<RunRecord> best = Load(run.level, run.mode);
  // A tie keeps the older run: against a best of 500 steps at 0.02 s, which is 10 s, another 500
  // steps is refused and 499 steps, 9.98 s, is kept. A best from a different map hash is replaced
  // whatever its time, since the times are not comparable.
  if (best && best->mapHash == run.mapHash && best->Seconds() <= run.Seconds()) return false;
  Store(run);
  return true;
}

// Overwrites whatever is stored without comparing; the comparison is made in Offer.
void BestRuns::Store(const RunRecord& run) { platform::Store::Current().SetString(Key(run.level, run.mode), WriteRunRecord(run)); }

}  // namespace game
