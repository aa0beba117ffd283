#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/BlockPool.h"

namespace platform {

class EngineObject;

/// Slots of index + generation that weak handles check: a slot's generation moves on when its
/// target dies, so every handle taken before reads empty from then on.
class HandleTable {
 public:
  struct Id {
    uint32_t index = 0;  // 0 is never used: an Id of zero is empty
    uint32_t generation = 0;
  };

  static Id Acquire(EngineObject* target);
  static void Release(Id id);
  static EngineObject* Resolve(Id id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.generation == id.generation ? s.target : nullptr;
  }

 private:
  struct Slot {
    EngineObject* target = nullptr;
    uint32_t generation = 1;
  };
  static std::vector<Slot>& Slots();
  static std::vector<uint32_t>& Free();
};

/// Base of everything a weak handle can point at: scene objects and components.
class EngineObject {
 public:
  EngineObject() : m_Handle(HandleTable::Acquire(this)) {}
  virtual ~EngineObject() { KillHandle(); }
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  // Scene objects and components come from the block pool: a level has thousands of each.
  static void* operator new(size_t bytes) { return BlockPool::Allocate(bytes); }
  static void operator delete(void* p, size_t bytes) noexcept { BlockPool::Free(p, bytes); }
  static void* operator new(size_t bytes, std::align_val_t a) { return ::operator new(bytes, a); }
  static void operator delete(void* p, size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

  /// False from the moment the object is destroyed, although its memory lives to frame end.
  /// Read from the object itself rather than the handle table: lookups ask it of every
  /// component they pass.
  bool IsAlive() const { return m_Alive; }
  HandleTable::Id HandleId() const { return m_Handle; }

 protected:
  /// Marks the object dead at once; every handle to it reads empty from now on.
  void KillHandle() {
    if (!m_Alive) return;
    m_Alive = false;
    HandleTable::Release(m_Handle);
  }

 private:
  HandleTable::Id m_Handle;
  bool m_Alive = true;  // its handle's slot still points at it
};

}  // namespace platform
