#pragma once
#include <cstddef>
#include <new>

namespace platform {

/// Small blocks from free lists, one per 16-byte size class, carved in order from 64 KiB slabs
/// that are kept for reuse. It holds the engine's many small objects (scene objects,
/// components, their short lists): freeing a block only pushes it on its list, so a teardown
/// costs the same per object however large the level. The C heap would coalesce every freed
/// chunk with its neighbours and, past 64 KiB freed at once, sweep all of its small chunks;
/// for ten thousand blocks no longer in cache that was most of a teardown.
/// The engine's thread only, like the handle table. Under AddressSanitizer every block comes
/// from the C heap, so that misuse is still caught.
class BlockPool {
 public:
  static constexpr size_t MaxBlock = 512;  // larger requests go to the C heap
  static constexpr size_t Alignment = 16;

  static void* Allocate(size_t bytes);
  /// bytes must be what was asked of Allocate.
  static void Free(void* block, size_t bytes) noexcept;
  /// Bytes held in slabs, in use or free (0 under AddressSanitizer).
  static size_t SlabBytes();
};

/// A standard allocator over BlockPool, for the short lists that every scene object keeps.
template <class T>
struct PoolAllocator {
  static_assert(alignof(T) <= BlockPool::Alignment);
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(BlockPool::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
  friend bool operator==(PoolAllocator, PoolAllocator) { return true; }
};

}  // namespace platform
