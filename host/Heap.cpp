#include "host/Heap.h"

#include <cstddef>
#include <new>

#ifdef RESISTRA_MIMALLOC
#include <mimalloc.h>

// mimalloc's own operator new aborts when memory runs out: it is C, and its library
// cannot see the program's new-handler. The program's replacement, found before the
// library's by every module in the process, asks mimalloc for the memory and raises
// std::bad_alloc as the language wants, so that running out is reported and the
// project's lock removed.
namespace {

void* Allocate(std::size_t size, std::size_t alignment) {
  for (;;) {
    void* block = alignment == 0 ? mi_malloc(size) : mi_malloc_aligned(size, alignment);
    if (block != nullptr) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

#define HEAP_EXPORT __attribute__((visibility("default")))

HEAP_EXPORT void* operator new(std::size_t size) { return Allocate(size, 0); }
HEAP_EXPORT void* operator new[](std::size_t size) { return Allocate(size, 0); }
HEAP_EXPORT void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, 0); }
HEAP_EXPORT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, 0); }
HEAP_EXPORT void* operator new(std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
HEAP_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment) {
  return Allocate(size, static_cast<std::size_t>(alignment));
}
HEAP_EXPORT void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
HEAP_EXPORT void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
HEAP_EXPORT void operator delete(void* block) noexcept { mi_free(block); }
HEAP_EXPORT void operator delete[](void* block) noexcept { mi_free(block); }
HEAP_EXPORT void operator delete(void* block, std::size_t) noexcept { mi_free(block); }
HEAP_EXPORT void operator delete[](void* block, std::size_t) noexcept { mi_free(block); }
HEAP_EXPORT void operator delete(void* block, std::align_val_t) noexcept { mi_free(block); }
HEAP_EXPORT void operator delete[](void* block, std::align_val_t) noexcept { mi_free(block); }
HEAP_EXPORT void operator delete(void* block, std::size_t, std::align_val_t) noexcept { mi_free(block); }
HEAP_EXPORT void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { mi_free(block); }
HEAP_EXPORT void operator delete(void* block, const std::nothrow_t&) noexcept { mi_free(block); }
HEAP_EXPORT void operator delete[](void* block, const std::nothrow_t&) noexcept { mi_free(block); }
#endif

void PrepareHeap() {
#ifdef RESISTRA_MIMALLOC
  mi_option_enable(mi_option_large_os_pages);
#endif
}
