# Fails when code outside the form layer departs from the one way forms are written:
# - a handler given by assigning an event member (`Button->OnClick = ...`): handlers are wired
#   through ui/events.h, by name in a form or frame or on the component itself;
# - a component reached through FindComponent and a cast: forms reach their components
#   through QV_BIND members, find<T> (throws when missing) or tryFind<T> (null when missing).
# The form layer defines the events and the lookup, and is the only place that uses them raw.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
# An event member is a name On + capital; `OnX = ` assigns it, `OnX == ` only compares.
qv_code_lines_matching(bad "^ui/"
                       "(^|[^A-Za-z0-9_])On[A-Z][A-Za-z0-9_]*[ \t]*=([^=]|$)|FindComponent[ \t]*\\(")
qv_refuse_lines("${bad}" "Forms written another way outside ui/ (see cmake/check_form_dialect.cmake)")
