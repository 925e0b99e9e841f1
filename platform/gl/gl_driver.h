#pragma once
// SDL's GL driver, loaded once and kept for the life of the process: SDL would unload it with the last
// GL window, and a window or device made again later (tests, a recreated window, a tool window) would
// then load the whole driver again, leaving the allocations it made behind in an unloaded library.
namespace platform {

// True when the driver is loaded. Video must be initialised.
bool KeepGlDriverLoaded();

}  // namespace platform
