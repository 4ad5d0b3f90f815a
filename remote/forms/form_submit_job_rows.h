// The controls of the remote-job dialog, in creation order.
#pragma once

#include <span>

#include "ui/rows.h"

namespace remote {

std::span<const ui::Row> SubmitJobRows();

// The monitoring buttons: each sends the command of its queue kind.
inline constexpr const char* kMonitorButtons[] = {
    "bjobs", "bjobsl", "lsload", "bhosts", "psall", "ps",      "top",     "nodes", "grep_g",   "ls",
    "cat",   "tail_g", "bkill",  "kill",   "bhist", "bmgroup", "bqueues", "uacct", "thismonth"};

}  // namespace remote
