#include "platform/store/Store.h"

#include <utility>

#include "platform/store/MemoryStore.h"

namespace platform {
namespace {

std::unique_ptr<Store>& CurrentSlot() {
  static std::unique_ptr<Store> current = std::make_unique<MemoryStore>();
  return current;
}

}  // namespace

Store& Store::Current() { return *CurrentSlot(); }

std::unique_ptr<Store> Store::SetCurrent(std::unique_ptr<Store> store) {
  // Current() hands out a reference, so there is always a store behind it.
  if (!store) store = std::make_unique<MemoryStore>();
  return std::exchange(CurrentSlot(), std::move(store));
}

void Store::CloseCurrent() {
  Current().FinishWrites();
  SetCurrent(nullptr);
}

}  // namespace platform
