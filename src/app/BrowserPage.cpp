#include "app/BrowserPage.h"

#include <emscripten.h>

#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/json/Json.h"

// clang-format off
EM_JS(char*, rollhop_page_config, (), {
  var text = JSON.stringify(Module.rollhopConfig || {});
  return allocateUTF8(text);
});
EM_JS(void, rollhop_page_report, (const char* kind, const char* text, double a, double b, double c, double d), {
  var page = Module.rollhop || (Module.rollhop = {frames: [], taps: [], script: {output: "", done: false}});
  var what = UTF8ToString(kind);
  if (what == "first-frame") {
    page.firstFrameAt = performance.now();
    if (Module.onRollhopFirstFrame) Module.onRollhopFirstFrame();
  } else if (what == "state") {
    page.state = UTF8ToString(text);
  } else if (what == "frame") {
    page.frames.push(a);
    if (page.frames.length > 3600) page.frames.splice(0, 1800);
  } else if (what == "tap") {
    // The engine"s clock against the page"s, so that a touch's own moment can be placed.
    page.taps.push({time: a, stepStart: b, stepEnd: c, pageMinusClock: performance.now() / 1000 - d});
  } else if (what == "ended") {
    if (Module.onRollhopEnded) Module.onRollhopEnded();
  } else if (what == "failed") {
    page.failure = UTF8ToString(text);
    if (Module.onRollhopFailed) Module.onRollhopFailed(page.failure);
  } else if (what == "script") {
    page.script.output = UTF8ToString(text);
    page.script.done = a != 0;
  } else if (what == "script-failure") {
    page.script.failure = UTF8ToString(text);
  } else if (what == "checks") {
    page.checks = JSON.parse(UTF8ToString(text));
  } else if (what == "simulate-ready") {
    page.simulateReady = true;
  } else if (what == "shot") {
    page.script.shot = UTF8ToString(text);
  }
});
// clang-format on

namespace app {
namespace {

void Report(const char* kind, const std::string& text = {}, double a = 0, double b = 0, double c = 0, double d = 0) {
  rollhop_page_report(kind, text.c_str(), a, b, c, d);
}

template <class T>
T Setting(const platform::Json& config, const char* name, T fallback) {
  auto it = config.find(name);
  if (it == config.end() || it->is_null()) return fallback;
  try {
    return it->get<T>();
  } catch (const platform::Json::exception&) {
    throw std::invalid_argument(fmt::format("the page's setting '{}' has the wrong type: {}", name, it->dump()));
  }
}

}  // namespace

PageConfig BrowserPage::Config() {
  char* text = rollhop_page_config();
  std::string json = text ? text : "{}";
  std::free(text);
  platform::Json config = platform::Json::parse(json, nullptr, false);
  if (!config.is_object()) throw std::invalid_argument("the page's settings are not an object");
  PageConfig out;
  out.collector = Setting<std::string>(config, "collector", "");
  out.probe = Setting<std::string>(config, "probe", "");
  out.probeMarker = Setting<std::string>(config, "probeMarker", "");
  out.ads = Setting<std::string>(config, "ads", out.ads);
  out.offline = Setting<bool>(config, "offline", false);
  out.script = Setting<std::string>(config, "script", "");
  out.level = Setting<int>(config, "level", 0);
  out.stepsPerFrame = Setting<int>(config, "stepsPerFrame", 1);
  out.lastingStore = Setting<std::string>(config, "store", "fresh") == "lasting";
  out.simulate = Setting<bool>(config, "simulate", false);
  out.online = Setting<bool>(config, "online", false);
  out.webCheck = Setting<std::string>(config, "webCheck", "");
  if (out.stepsPerFrame < 1 || out.stepsPerFrame > 1000)
    throw std::invalid_argument(fmt::format("the page's setting 'stepsPerFrame' must be 1 to 1000, not {}", out.stepsPerFrame));
  if (out.level < 0) throw std::invalid_argument(fmt::format("the page's setting 'level' must be 1 or more, not {}", out.level));
  return out;
}

void BrowserPage::FirstFrameShown() { Report("first-frame"); }
void BrowserPage::StateEntered(const std::string& name) { Report("state", name); }
void BrowserPage::FrameTook(double milliseconds) { Report("frame", {}, milliseconds); }
void BrowserPage::TapActed(double tapTime, double stepStart, double stepEnd, double clockNow) {
  Report("tap", {}, tapTime, stepStart, stepEnd, clockNow);
}
void BrowserPage::Ended() { Report("ended"); }
void BrowserPage::Failed(const std::string& why) { Report("failed", why); }

void BrowserPage::ScriptProgress(const std::string& output, bool done, const std::string& failure) {
  if (!failure.empty()) Report("script-failure", failure);
  Report("script", output, done ? 1 : 0);
}

void BrowserPage::ScriptShot(const std::string& name) { Report("shot", name); }
void BrowserPage::SimulateReady() { Report("simulate-ready"); }
void BrowserPage::ChecksDone(const std::string& results) { Report("checks", results); }

}  // namespace app
