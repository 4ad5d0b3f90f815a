// One job manager per user: the first instance holds a lock for its whole life; a later
// start asks it to come to the front and ends.
#pragma once

#include <optional>

#include "platform/instance_lock.h"

namespace jobmanager {

class SingleInstance {
 public:
  // The lock, or nothing when another instance holds it; that instance is then asked to
  // come to the front. Throws std::runtime_error when the lock file cannot be made.
  static std::optional<SingleInstance> acquire();
  // True once for each request a later start made since the last call.
  bool takeActivationRequest();

 private:
  explicit SingleInstance(platform::InstanceLock lock) : m_lock(std::move(lock)) {}
  platform::InstanceLock m_lock;
};

}  // namespace jobmanager
