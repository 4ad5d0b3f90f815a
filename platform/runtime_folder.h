// Whether the session's runtime folder may hold this user's files.
#pragma once

namespace platform {

// True when XDG_RUNTIME_DIR names a folder a program may keep its files in: an absolute name
// of a folder that exists, owned by this user and open to no one else (mode 0700), as the
// base directory rules have it. One missing (a session that set none up), another user's
// (after su) or open to others is passed over.
bool usableRuntimeFolder();

}  // namespace platform
