// The observer hook a molecule emits on structural and stereo changes.
#pragma once

#include <functional>
#include <memory>

#include "conformer/model/codes.h"

namespace conformer::model {

class Molecule;

// A signal whose slots take the molecule (read-only) and the kind of change. Slots run in
// ascending group order; the signal carries its own lock. The implementation stays out of
// this header so that every file that includes the molecule does not compile it.
class ChangeSignal {
 public:
  using Slot = std::function<void(const Molecule&, signal_type)>;

  // Ends the connection when `disconnect` is called; destroying it keeps the slot connected.
  class Connection {
   public:
    Connection() = default;
    void disconnect();
    bool connected() const;

   private:
    friend class ChangeSignal;
    std::shared_ptr<void> m_state;
  };

  ChangeSignal();
  ~ChangeSignal();
  ChangeSignal(const ChangeSignal&) = delete;
  ChangeSignal& operator=(const ChangeSignal&) = delete;

  Connection connect(int group, Slot slot);
  void emit(const Molecule& molecule, signal_type kind);
  std::size_t slotCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace conformer::model
