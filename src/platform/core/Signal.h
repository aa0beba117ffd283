#pragma once
#include <functional>
#include <map>

namespace platform {

/// A list of callbacks. Callbacks connected or disconnected during Emit take effect for the
/// next Emit; a callback removed during Emit is not called afterwards in that Emit.
template <class... Args>
class Signal {
 public:
  using Callback = std::function<void(Args...)>;

  int Connect(Callback cb) {
    int id = m_NextId++;
    m_Callbacks.emplace(id, std::move(cb));
    return id;
  }
  void Disconnect(int id) { m_Callbacks.erase(id); }
  void Clear() { m_Callbacks.clear(); }
  bool Empty() const { return m_Callbacks.empty(); }

  void Emit(Args... args) {
    int last = m_NextId;
    for (auto it = m_Callbacks.begin(); it != m_Callbacks.end();) {
      int id = it->first;
      if (id >= last) break;
      Callback cb = it->second;  // a copy: the callback may disconnect itself
      cb(args...);
      it = m_Callbacks.upper_bound(id);
    }
  }

 private:
  int m_NextId = 1;
  std::map<int, Callback> m_Callbacks;
};

}  // namespace platform
