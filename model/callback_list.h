// CallbackList: the plain observer list through which the core tells the windowed layer.
#pragma once

#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace model {

// Handlers are called in the order they were added. A handler may add or remove handlers;
// the change takes effect from the next call.
template <typename... Args>
class CallbackList {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for remove().
  int add(Handler handler) {
    m_handlers.emplace_back(++m_lastId, std::move(handler));
    return m_lastId;
  }
  void remove(int id) {
    std::erase_if(m_handlers, [id](const auto& entry) { return entry.first == id; });
  }
  void call(Args... args) const {
    const auto snapshot = m_handlers;
    for (const auto& entry : snapshot) entry.second(args...);
  }
  // As call(), but a handler that throws std::exception is skipped and the rest still run.
  void callEachGuarded(Args... args) const {
    const auto snapshot = m_handlers;
    for (const auto& entry : snapshot) {
      try {
        entry.second(args...);
      } catch (const std::exception&) {
        continue;
      }
    }
  }
  bool empty() const { return m_handlers.empty(); }

 private:
  std::vector<std::pair<int, Handler>> m_handlers;
  int m_lastId = 0;
};

}  // namespace model
