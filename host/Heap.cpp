#include "host/Heap.h"

#ifdef RESISTRA_MIMALLOC
#include <mimalloc.h>
#endif

void PrepareHeap() {
#ifdef RESISTRA_MIMALLOC
  mi_option_enable(mi_option_large_os_pages);
#endif
}
