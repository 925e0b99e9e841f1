#pragma once
// How the heap's pages go back to the system.
namespace platform {

// Hands the pages of freed heap memory back to the system. The allocator keeps what a finished scene
// freed mapped for reuse, scattered between blocks still in use, so without this the process grows
// by some megabytes with every play although nothing of the play is left.
void ReleaseFreeHeapPages();

// Keeps large freed blocks in the heap for reuse until ReleaseFreeHeapPages. By default every block
// over 32 MiB is mapped on its own and unmapped when freed, so a loop of large copies faults in
// every page of every copy again; that costs more than the copy itself. Memory kept so is never
// more than the heap held at its peak.
void KeepLargeFreedBlocks();

}  // namespace platform
