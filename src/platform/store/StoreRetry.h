#pragma once
#include <functional>

#include "platform/core/Engine.h"

namespace platform {

/// Calls a store back every few seconds of real time while it has changes its backend
/// refused, on the running engine's frames; without an engine nothing is called, and the
/// store tries again on its next write or flush instead.
class StoreRetry final : public EngineSystem {
 public:
  static constexpr float IntervalSeconds = 2;

  explicit StoreRetry(std::function<void()> retry) : m_Retry(std::move(retry)) {}
  ~StoreRetry() override;
  StoreRetry(const StoreRetry&) = delete;
  StoreRetry& operator=(const StoreRetry&) = delete;

  /// The next call comes IntervalSeconds from now.
  void Arm();
  void Disarm() { m_Armed = false; }
  bool Armed() const { return m_Armed; }

  void Frame() override;

 private:
  std::function<void()> m_Retry;
  bool m_Armed = false;
  float m_Left = 0;
};

}  // namespace platform
