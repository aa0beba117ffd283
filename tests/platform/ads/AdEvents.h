#pragma once
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"

namespace ads_test {

/// What a load answered, and when (real seconds).
template <class Ad>
struct LoadAnswer {
  bool answered = false;
  double at = -1;
  std::shared_ptr<Ad> ad;
  std::optional<platform::ads::AdError> error;

  std::function<void(std::shared_ptr<Ad>, std::optional<platform::ads::AdError>)> Callback() {
    return [this](std::shared_ptr<Ad> a, std::optional<platform::ads::AdError> e) {
      answered = true;
      at = platform::Engine::Current().RealTime();
      ad = std::move(a);
      error = std::move(e);
    };
  }
};

/// Everything an ad raised, as "paid 2500 USD", "reward coins 1", "closed" or "failed CODE",
/// each with the real time it came at.
struct AdEvents {
  struct Event {
    std::string what;
    double at;
  };
  std::vector<Event> events;

  void Watch(platform::ads::FullScreenAd& ad) {
    ad.FullScreenContentClosed().Connect([this] { Note("closed"); });
    ad.FullScreenContentFailed().Connect(
        [this](const platform::ads::AdError& e) { Note(fmt::format("failed {}", e.code)); });
    ad.Paid().Connect(
        [this](const platform::ads::AdValue& v) { Note(fmt::format("paid {} {}", v.valueMicros, v.currencyCode)); });
  }
  std::function<void(const platform::ads::Reward&)> OnReward() {
    return [this](const platform::ads::Reward& r) { Note(fmt::format("reward {} {}", r.type, r.amount)); };
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(e.what);
    return out;
  }
  /// When the first event starting with `what` came, or -1.
  double TimeOf(std::string_view what) const {
    for (const Event& e : events)
      if (e.what.starts_with(what)) return e.at;
    return -1;
  }

 private:
  void Note(std::string what) { events.push_back({std::move(what), platform::Engine::Current().RealTime()}); }
};

}  // namespace ads_test
