#pragma once
#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "game/utils/Errors.h"
#include "platform/async/Task.h"

namespace game::utils {
namespace detail {

template <class T>
struct PromiseResolve {
  using Type = std::function<void(T)>;
};
template <>
struct PromiseResolve<void> {
  using Type = std::function<void()>;
};

}  // namespace detail

/// A one-shot task whose work is started once and which can also be ended from outside.
/// The first of resolve, reject, Complete and Cancel to reach the pending task decides its
/// end; later ones are ignored. Promise<> (void) is the form whose resolve takes no value.
///
/// resolve and reject keep the task alive on their own, so a block may hand them to a
/// callback that fires after this promise is gone.
template <class T = void>
class Promise {
 public:
  using Resolve = typename detail::PromiseResolve<T>::Type;
  using Reject = std::function<void(std::exception_ptr error)>;
  using Block = std::function<void(Resolve resolve, Reject reject)>;

  /// Stores the block; nothing runs until Start.
  explicit Promise(Block block) : m_Block(std::move(block)) {}

  /// Runs the block at once and returns the task, which has ended already if the block
  /// resolved or rejected at once. Raises "Promise started already" on a second call; an
  /// error raised by the block passes out, and the promise then counts as not started.
  platform::Task<T> Start() {
    if (m_Started) Errors::Throw("Promise started already");
    m_Block(MakeResolve(), MakeReject());
    m_Started = true;
    return m_Promise.GetTask();
  }

  /// Completes the task with result if it is still pending.
  template <class U = T>
    requires(!std::is_void_v<U>)
  void Complete(std::type_identity_t<U> result) {
    m_Promise.TrySetResult(std::move(result));
  }
  /// Completes the task if it is still pending.
  void Complete()
    requires std::is_void_v<T>
  {
    m_Promise.TrySetResult();
  }

  /// Cancels the task if it is still pending.
  void Cancel() { m_Promise.TrySetCanceled(); }

 private:
  Resolve MakeResolve() const {
    if constexpr (std::is_void_v<T>) {
      return [source = m_Promise]() mutable { source.TrySetResult(); };
    } else {
      return [source = m_Promise](T result) mutable { source.TrySetResult(std::move(result)); };
    }
  }
  Reject MakeReject() const {
    return [source = m_Promise](std::exception_ptr error) mutable {
      // A task failed with no error would crash whoever awaits it.
      if (!error) throw std::invalid_argument("a promise was rejected without an error");
      source.TrySetException(std::move(error));
    };
  }

  platform::TaskCompletionSource<T> m_Promise;
  Block m_Block;
  bool m_Started = false;
};

}  // namespace game::utils
