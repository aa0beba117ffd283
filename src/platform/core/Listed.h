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
  /// The instances as T*, for range-for. The list holds bases: a T is not yet a T while its
  /// base registers, so the cast waits until it is read.
  class Range {
   public:
    class Iterator {
     public:
      explicit Iterator(typename std::vector<Listed*>::const_iterator at) : m_At(at) {}
      T* operator*() const { return static_cast<T*>(*m_At); }
      Iterator& operator++() {
        ++m_At;
        return *this;
      }
      bool operator!=(const Iterator& other) const { return m_At != other.m_At; }

     private:
      typename std::vector<Listed*>::const_iterator m_At;
    };
    Iterator begin() const { return Iterator(List().begin()); }
    Iterator end() const { return Iterator(List().end()); }
    size_t size() const { return List().size(); }
  };
  static Range All() { return {}; }

  Listed(const Listed&) = delete;
  Listed& operator=(const Listed&) = delete;

 protected:
  Listed() : m_ListedIndex(List().size()) { List().push_back(this); }
  ~Listed() {
    auto& list = List();
    Listed* last = list.back();
    list[m_ListedIndex] = last;
    last->m_ListedIndex = m_ListedIndex;
    list.pop_back();
  }

 private:
  static std::vector<Listed*>& List() {
    static std::vector<Listed*> list;
    return list;
  }
  size_t m_ListedIndex;
};

}  // namespace platform
