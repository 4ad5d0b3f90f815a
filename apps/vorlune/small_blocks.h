// Whether vorlune's small-block operator new and delete (small_blocks.cpp) are built: not
// under the address sanitizer, which must see every new and delete to check them and then
// serves them itself.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QV_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_SANITIZED_HEAP 1
#endif
#endif
