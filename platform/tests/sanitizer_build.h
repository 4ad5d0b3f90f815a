// Whether the test runs in the sanitizers' build (clang or GCC with AddressSanitizer or
// UndefinedBehaviorSanitizer), where programs run some ten to forty times slower: time bounds
// and input sizes meant for the optimised build are widened or shrunk there.
#pragma once

namespace platform::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif
#else
inline constexpr bool kSanitizerBuild = false;
#endif

}  // namespace platform::testing
