// A view of the host's service table: gives a slot converted to its type.
#pragma once

#include "hostabi/ServiceSlots.h"

namespace qv {

class SlotTable {
  public:
    // The table is not owned; it outlives the view.
    explicit SlotTable(const QvSlot* table) : table_(table) {}

    // The slot as a routine of type Routine; null when the host left it
    // empty.
    template <class Routine>
    Routine get(int number) const {
        return reinterpret_cast<Routine>(table_[number]);
    }

  private:
    const QvSlot* table_;
};

}  // namespace qv
