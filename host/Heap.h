#pragma once

// The heap the program and both add-ons share. A big project is millions of small
// element-tree nodes, made by the add-ons and freed by the host: on huge pages the tree
// costs a quarter of the processor time it costs on 4 KiB pages (fewer page faults and
// TLB misses). The program is linked with mimalloc, which takes over every allocation in
// the process (the add-ons', Qt's and the C++ library's too); it is told here, before
// the work begins, to ask the system for huge pages where the system gives them on
// request. Builds without mimalloc (the sanitizers keep their own heap) do nothing.
// Running out of memory raises std::bad_alloc in either (see Heap.cpp).
void PrepareHeap();
