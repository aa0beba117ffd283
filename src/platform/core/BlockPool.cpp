#include "platform/core/BlockPool.h"

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ROLLHOP_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROLLHOP_POOL_OFF 1
#endif
#endif

namespace platform {

#ifdef ROLLHOP_POOL_OFF

void* BlockPool::Allocate(size_t bytes) { return ::operator new(bytes); }
void BlockPool::Free(void* block, size_t) noexcept { ::operator delete(block); }
size_t BlockPool::SlabBytes() { return 0; }

#else

namespace {

constexpr size_t Classes = BlockPool::MaxBlock / BlockPool::Alignment;
constexpr size_t SlabSize = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  FreeBlock* lists[Classes] = {};
  char* next = nullptr;  // the unused rest of the newest slab
  size_t left = 0;
  std::vector<void*> slabs;
};

// Never destroyed: objects may still be freed while statics are torn down.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

size_t ClassOf(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / BlockPool::Alignment; }

}  // namespace

void* BlockPool::Allocate(size_t bytes) {
  if (bytes > MaxBlock) return ::operator new(bytes);
  Pool& pool = ThePool();
  size_t index = ClassOf(bytes);
  if (FreeBlock* block = pool.lists[index]) {
    pool.lists[index] = block->next;
    return block;
  }
  size_t size = (index + 1) * Alignment;
  if (pool.left < size) {
    // The rest of the old slab (under 512 bytes) is given up rather than sorted into lists.
    pool.next = static_cast<char*>(::operator new(SlabSize, std::align_val_t{Alignment}));
    pool.slabs.push_back(pool.next);
    pool.left = SlabSize;
  }
  void* block = pool.next;
  pool.next += size;
  pool.left -= size;
  return block;
}

void BlockPool::Free(void* block, size_t bytes) noexcept {
  if (!block) return;
  if (bytes > MaxBlock) {
    ::operator delete(block);
    return;
  }
  Pool& pool = ThePool();
  size_t index = ClassOf(bytes);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = pool.lists[index];
  pool.lists[index] = freed;
}

size_t BlockPool::SlabBytes() { return ThePool().slabs.size() * SlabSize; }

#endif

}  // namespace platform
