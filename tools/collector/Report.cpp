/*
 * Turns stored level events into figures per level, and those into one HTML page. BuildLevelStats
 * groups events by the text of their level, collecting players and times as it goes, and works out
 * counts, median and best time once all events are in. RenderReportHtml keeps the order it is
 * given and goes through the list twice, for the bars and for the table rows.
 */
#include "collector/Report.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace collector {

namespace {

using nlohmann::json;

// Working state of one level. The sets count a player once however often they replay; `times`
// keeps a value per pass, since the median needs them all.
struct Gather {
  LevelStats stats;
  std::set<int64_t> starters;
  std::set<int64_t> passers;
  std::vector<double> times;
};

// Gives the integer 3 and the string "3" the same text, so both land on one level. Booleans, null,
// arrays and objects give nothing.
std::optional<std::string> Text(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
  if (value.is_number()) return fmt::format("{}", value.get<double>());
  return std::nullopt;
}

std::optional<double> Number(const json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    try {
      size_t used = 0;
      const auto& s = value.get_ref<const std::string&>();
      double d = std::stod(s, &used);
      // stod stops at the first character it cannot use, so "12abc" fails this length check. Text
      // with no number, or one out of range, throws and also ends as nullopt.
      if (used == s.size()) return d;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// Parameters come from players: a value past what an integer holds is ignored, not cast.
std::optional<int64_t> Integer(const json& value) {
  auto d = Number(value);
  // The negated range turns NaN away too, since NaN fails both comparisons. The cast below cuts
  // toward zero: 2.9 becomes 2.
  if (!d || !(*d > -1e15 && *d < 1e15)) return std::nullopt;
  return static_cast<int64_t>(*d);
}

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Seconds(const std::optional<double>& value) { return value ? fmt::format("{:.2f}", *value) : "–"; }

}  // namespace

std::vector<LevelStats> BuildLevelStats(const std::vector<StoredEvent>& events) {
  std::map<std::string, Gather> levels;
  for (const StoredEvent& event : events) {
    // With exceptions off, text that is not JSON gives a discarded value, which is no array and is
    // skipped.
    json params = json::parse(event.paramsJson, nullptr, false);
    if (!params.is_array()) continue;
    std::map<std::string, json> byName;
    // [{"name": "level", "value": 3}] becomes a lookup from "level" to 3; a repeated name keeps
    // its last value.
    for (const json& p : params)
      if (p.is_object() && p.contains("name") && p["name"].is_string() && p.contains("value")) byName[p["name"].get<std::string>()] = p["value"];
    auto level = byName.count("level") ? Text(byName["level"]) : std::nullopt;
    if (!level) continue;
    Gather& g = levels[*level];
    g.stats.level = *level;
    if (byName.count("level_idx")) {
      if (auto i = Integer(byName["level_idx"])) g.stats.index = g.stats.index ? std::min(*g.stats.index, *i) : *i;
    }
    if (event.name == "load_level") {
      g.starters.insert(event.playerId);
    } else if (event.name == "pass_level") {
      g.passers.insert(event.playerId);
      // Deaths add up over every pass, replays included, unlike the player counts.
      if (byName.count("death_count"))
        if (auto d = Integer(byName["death_count"])) g.stats.deaths += *d;
      // The first key present decides, even when its value is no number: "level_time" is read only
      // if "time" is absent.
      for (const char* key : {"time", "level_time"}) {
        if (byName.count(key)) {
          if (auto t = Number(byName[key])) g.times.push_back(*t);
          break;
        }
      }
    }
  }

  std::vector<LevelStats> out;
  for (auto& [name, g] : levels) {
    g.stats.started = static_cast<int64_t>(g.starters.size());
    g.stats.passed = static_cast<int64_t>(g.passers.size());
    if (!g.times.empty()) {
      std::sort(g.times.begin(), g.times.end());
      size_t n = g.times.size();
      // Times 10, 20, 40 give the middle one, 20; with 50 added, (20 + 40) / 2 = 30.
      g.stats.medianTime = n % 2 ? g.times[n / 2] : (g.times[n / 2 - 1] + g.times[n / 2]) / 2;
      g.stats.bestTime = g.times.front();
    }
    out.push_back(g.stats);
  }
  std::stable_sort(out.begin(), out.end(), [](const LevelStats& a, const LevelStats& b) {
    // Levels with an index come before those without. Equal or absent indexes fall back to the
    // name, compared as text, so "10" precedes "2".
    if (a.index.has_value() != b.index.has_value()) return a.index.has_value();
    if (a.index && *a.index != *b.index) return *a.index < *b.index;
    return a.level < b.level;
  });
  return out;
}

std::vector<LevelStats> BuildLevelStats(Storage& storage) { return BuildLevelStats(storage.EventsNamed({"load_level", "pass_level"})); }

std::string RenderReportHtml(const std::vector<LevelStats>& levels) {
  constexpr int BarWidth = 18, Gap = 14, Height = 200, Top = 10, Bottom = 40;
  // Starts at 1 so that bars of all-zero counts do not divide by zero.
  int64_t most = 1;
  for (const auto& l : levels) most = std::max({most, l.started, l.passed});
  // A level takes 2 * 18 + 14 = 50 pixels after a leading gap: four levels need 214, while three
  // need 164 and get the minimum of 200.
  int width = std::max(200, static_cast<int>(levels.size()) * (2 * BarWidth + Gap) + Gap);

  std::string svg = fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" role="img" aria-label="players who started and passed each level">)",
                                width, Height + Top + Bottom);
  int x = Gap;
  for (const auto& l : levels) {
    auto bar = [&](int64_t count, int at, const char* colour, const char* what) {
      // With `most` at 50, a count of 20 is 20 * 200 / 50 = 80 high. SVG's y grows downward, so
      // its top sits at 10 + 200 - 80 = 130.
      int h = static_cast<int>(count * Height / most);
      svg += fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="{}"><title>{}: {} {}</title></rect>)", at, Top + Height - h,
                         BarWidth, h, colour, Escape(l.level), count, what);
    };
    bar(l.started, x, "#7aa6d8", "started");
    bar(l.passed, x + BarWidth, "#3c8d4f", "passed");
    svg += fmt::format(R"(<text x="{}" y="{}" font-size="11" text-anchor="middle">{}</text>)", x + BarWidth, Top + Height + 15, Escape(l.level));
    x += 2 * BarWidth + Gap;
  }
  svg += "</svg>";

  std::string rows;
  for (const auto& l : levels) {
    rows += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n", Escape(l.level), l.started, l.passed,
                        Seconds(l.medianTime), Seconds(l.bestTime), l.deaths);
  }
  // fmt prints the doubled braces of the style as single ones; the two plain pairs take the chart
  // and the rows.
  return fmt::format(R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Rollhop levels</title>
<style>body{{font-family:sans-serif;margin:2em}}table{{border-collapse:collapse}}td,th{{border:1px solid #ccc;padding:4px 8px;text-align:right}}td:first-child{{text-align:left}}</style>
</head><body>
<h1>Levels</h1>
<p>Players who started (light) and passed (dark) each level.</p>
{}
<table><thead><tr><th>Level</th><th>Started</th><th>Passed</th><th>Median time</th><th>Best time</th><th>Deaths</th></tr></thead>
<tbody>
{}</tbody></table>
</body></html>
)",
                     svg, rows);
}

}  // namespace collector
