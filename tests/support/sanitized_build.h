#pragma once
// Whether this is the sanitized test build, which runs the same work many times slower than the
// shipped program (and reserves shadow memory far beyond any address-space limit worth setting).
#include <cstdint>

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// How many times slower the sanitized build does the program's work, at the most: the work
// watchdog's time lines are stretched by it there.
inline constexpr uint32_t kBuildSlowdown = kSanitizedBuild ? 20 : 1;

}  // namespace testsupport
