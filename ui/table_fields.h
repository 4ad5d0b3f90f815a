// A dialog's field rows taken from a headless settings table, so the table is the one list.
#pragma once

#include <span>
#include <variant>
#include <vector>

#include "ui/fields.h"

namespace ui {

// Each table row gives `control` (the control's name) and `member` (a variant of member
// pointers of the record); the fields keep the table's order and carry no check.
template <class Record, class Row>
std::vector<Field<Record>> tableFields(std::span<const Row> rows) {
  std::vector<Field<Record>> out;
  for (const Row& row : rows)
    std::visit([&](auto member) { out.push_back({row.control, member}); }, row.member);
  return out;
}

}  // namespace ui
