#pragma once
#include <string>

#include "platform/ads/Ads.h"
#include "platform/ads/TestAdsSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Signal.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace platform::ads {

/// A test ad on screen: a canvas over everything (its own object, kept across scene loads)
/// with a "Test ad" badge, the advertiser's made-up look, a countdown and, once the countdown
/// is over, a close button. A full-screen backdrop takes every press, so nothing reaches the
/// game beneath. Runs on real time: a paused game does not stop it.
class TestAdScreen : public Component {
 public:
  /// Puts a test ad of that kind up now; it counts down from this moment.
  static TestAdScreen& Open(const TestAdsSettings& settings, AdKind kind, const TestAdvertiser& advertiser);

  /// Once, when the countdown reaches zero (from the frame's update).
  Signal<>& CountdownEnded() { return m_CountdownEnded; }
  /// The player pressed close (true) or skip before the countdown ended (false). The screen
  /// stays until Dismiss.
  Signal<bool>& CloseRequested() { return m_CloseRequested; }
  /// Takes the ad off the screen.
  void Dismiss();

  AdKind Kind() const { return m_Kind; }
  bool CountdownOver() const { return m_Over; }
  /// What the countdown badge says now.
  const std::string& CountdownText() const;
  SceneObject& CloseButton() const { return *m_Close; }
  /// Rewarded ads with a skip text; nullptr otherwise.
  SceneObject* SkipButton() const { return m_Skip.Get(); }

  void Update() override;

 private:
  void Tick(double now);
  void SetCountdown(double left);

  AdKind m_Kind = AdKind::Interstitial;
  TestAdTiming m_Timing;
  std::string m_DoneText;
  double m_OpenedAt = 0;
  bool m_Over = false;
  Ref<Text> m_CountdownLabel;
  Ref<SceneObject> m_Countdown, m_Close, m_Skip;
  Ref<RectTransform> m_Progress;
  Signal<> m_CountdownEnded;
  Signal<bool> m_CloseRequested;
};

}  // namespace platform::ads
