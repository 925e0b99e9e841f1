#pragma once
// What the entry point does with its single-instance lock.
namespace platform {
class NamedMutex;
}

// True when the program may run: it holds the lock, or the lock could not be made at all (then a
// message box says so: one instance cannot be guaranteed, but the user is not left with nothing).
// False, silently, when another instance holds it.
bool MayRunWithLock(const platform::NamedMutex& lock);
