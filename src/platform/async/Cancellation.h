#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace detail {
struct CancellationState {
  std::mutex mutex;
  bool canceled = false;
  int nextId = 1;
  std::map<int, std::function<void()>> callbacks;
};
}  // namespace detail

/// Observes a CancellationSource. A default token never cancels.
class CancellationToken {
 public:
  CancellationToken() = default;
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> s) : m_State(std::move(s)) {}

  bool IsCancellationRequested() const;
  /// fn runs (on the caller's thread) when cancellation is requested, or now if it was.
  int Register(std::function<void()> fn) const;
  void Unregister(int id) const;

 private:
  std::shared_ptr<detail::CancellationState> m_State;
};

class CancellationSource {
 public:
  CancellationToken Token() const { return CancellationToken(m_State); }
  void Cancel();
  bool IsCancellationRequested() const { return Token().IsCancellationRequested(); }

 private:
  std::shared_ptr<detail::CancellationState> m_State = std::make_shared<detail::CancellationState>();
};

}  // namespace platform
