#pragma once
// Hands the pages of freed heap memory back to the system. The allocator keeps what a finished scene
// freed mapped for reuse, scattered between blocks still in use, so without this the process grows
// by some megabytes with every play although nothing of the play is left.
namespace platform {

void ReleaseFreeHeapPages();

}  // namespace platform
