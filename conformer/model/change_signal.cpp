/*
 * Wraps a Boost signal behind the header's opaque types: connect registers a slot under a group
 * number and hands back a handle, emit calls the connected slots, and the handle can end or query
 * its connection.
 */
#include "conformer/model/change_signal.h"

#include <boost/signals2/signal.hpp>

namespace conformer::model {

// Slots are called in group order, lowest first; none returns a value.
struct ChangeSignal::Impl {
  boost::signals2::signal<void(const Molecule&, signal_type),
                          boost::signals2::optional_last_value<void>, int>
      signal;
};

ChangeSignal::ChangeSignal() : m_impl(std::make_unique<Impl>()) {}
ChangeSignal::~ChangeSignal() = default;

ChangeSignal::Connection ChangeSignal::connect(int group, Slot slot) {
  Connection c;
  c.m_state =
      std::make_shared<boost::signals2::connection>(m_impl->signal.connect(group, std::move(slot)));
  return c;
}

void ChangeSignal::emit(const Molecule& molecule, signal_type kind) {
  m_impl->signal(molecule, kind);
}

std::size_t ChangeSignal::slotCount() const {
  return m_impl->signal.num_slots();
}

void ChangeSignal::Connection::disconnect() {
  // The cast restores the type that connect stored behind the void pointer. A default-made handle
  // has no state, so disconnecting it does nothing.
  if (m_state) static_cast<boost::signals2::connection*>(m_state.get())->disconnect();
}

bool ChangeSignal::Connection::connected() const {
  return m_state && static_cast<boost::signals2::connection*>(m_state.get())->connected();
}

}  // namespace conformer::model
