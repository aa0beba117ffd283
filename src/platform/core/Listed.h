#pragma once
#include <cstddef>
#include <vector>

namespace platform {

/// Every live instance of T, kept by the instances themselves: what runs every frame finds
/// its few components without searching all of the scene's. Order is not kept (swap-remove,
/// so destroying thousands stays cheap); a T derives from Listed<T>.
template <class T>
class Listed {
 public:
  static const std::vector<T*>& All() { return List(); }

  Listed(const Listed&) = delete;
  Listed& operator=(const Listed&) = delete;

 protected:
  Listed() : m_ListedIndex(List().size()) { List().push_back(static_cast<T*>(this)); }
  ~Listed() {
    auto& list = List();
    T* last = list.back();
    list[m_ListedIndex] = last;
    static_cast<Listed*>(last)->m_ListedIndex = m_ListedIndex;
    list.pop_back();
  }

 private:
  static std::vector<T*>& List() {
    static std::vector<T*> list;
    return list;
  }
  size_t m_ListedIndex;
};

}  // namespace platform
