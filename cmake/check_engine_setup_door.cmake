# Fails when code opens an engine's setup window (ShowMopacSetup, ShowGaussianSetup,
# ShowNWChemSetup, gamessParam_C, ShowCNDOSSetup) or fills the engine writers' keyword hook
# anywhere but the window's one table of them (mainwindow/engine_setup.cpp). Every door an
# engine input leaves by (Save As, Start, Setup, the queues) comes to the same window through
# that table, so no door can keep a copy of its own that opens another window, a window on
# another file, or none.
# The setup windows' own files, which define the openers, and the tests may name them.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
set(openers "ShowMopacSetup|ShowGaussianSetup|ShowNWChemSetup|gamessParam_C|ShowCNDOSSetup")
qv_code_lines_matching(bad "^mainwindow/engine_setup\\.cpp$|^engines/qm/[a-z]+/forms/|(^|/)tests/"
                       "(^|[^A-Za-z0-9_])((${openers})[ ]*\\(|keywordSetup[ ]*=[^=])")
qv_refuse_lines("${bad}" "A setup window opened outside the window's table")
