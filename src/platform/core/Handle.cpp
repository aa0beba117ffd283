/*
 * Hands out and recycles the slots behind weak handles, reusing the most recently released index
 * first.
 */
#include "platform/core/Handle.h"

namespace platform {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
  // The one initial slot keeps index 0 from being handed out.
  static std::vector<Slot> slots(1);
  return slots;
}

std::vector<uint32_t>& HandleTable::Free() {
  static std::vector<uint32_t> free;
  return free;
}

HandleTable::Id HandleTable::Acquire(EngineObject* target) {
  auto& slots = Slots();
  auto& free = Free();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].target = target;
  return {index, slots[index].generation};
}

void HandleTable::Release(Id id) {
  auto& slot = Slots()[id.index];
  slot.target = nullptr;
  // After {1, 1} is released, the slot's next Id is {1, 2}, so the old one stops resolving.
  ++slot.generation;
  Free().push_back(id.index);
}

}  // namespace platform
