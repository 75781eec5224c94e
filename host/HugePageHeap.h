#pragma once

// A big project is millions of small element-tree nodes. With glibc's heap on huge pages
// (transparent, where the system offers them on request) loading or importing one costs
// about half the processor time: far fewer page faults and TLB misses. glibc reads that
// setting only when a process starts, so the program starts itself again once with it,
// when the files its command line names are big enough to repay the second start.
// Returns without restarting for small files, when the user set glibc's tunables
// themselves, when the system has huge pages switched off, or when the restart fails.
void RestartWithHugePageHeap(int argc, char** argv);
