#pragma once
#include <cstdint>
#include <vector>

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
  virtual ~EngineObject() { if (IsAlive()) HandleTable::Release(m_Handle); }
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  /// False from the moment the object is destroyed, although its memory lives to frame end.
  bool IsAlive() const { return HandleTable::Resolve(m_Handle) == this; }
  HandleTable::Id HandleId() const { return m_Handle; }

 protected:
  /// Marks the object dead at once; every handle to it reads empty from now on.
  void KillHandle() {
    if (IsAlive()) HandleTable::Release(m_Handle);
  }

 private:
  HandleTable::Id m_Handle;
};

}  // namespace platform
