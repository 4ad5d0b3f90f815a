# Fails when a file below the programs' mains names a batch file it writes (a ".bat" name) and
# never asks the batch-name routine whether the names its lines hold can stand there
# (platform::batchName, platform::refuseBatchPath or platform::batchPathRefusal, or a line
# builder whose platform::UnsafeBatchNameError it catches). The batch language takes "\" for a
# folder separator and acts on %, quotes and more, so a door that writes a batch around that
# routine runs another file or another command.
# Files that only list, run or clean up batch files others wrote are listed in `only_named`.
# SOURCE_DIR is the tree looked at (a sample tree in the check's own test).
cmake_policy(SET CMP0007 NEW)
set(skipped "^(build|\\.git|cmake|platform|apps|bench)/|(^|/)(tests|fuzz)/")
set(only_named "^analysis/orbitals/mo_plot_files\\.cpp$")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp")
set(bad "")
foreach(f IN LISTS files)
  if(f MATCHES "${skipped}" OR f MATCHES "${only_named}")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${f}" text)
  if(NOT text MATCHES "\\.bat\"")
    continue()
  endif()
  # A door may also ask through a line builder whose refusal it catches.
  if(text MATCHES "(batchName|refuseBatchPath|batchPathRefusal)[ \t]*\\(" OR
     text MATCHES "catch[ \t]*\\([ \t]*const[ \t]+platform::UnsafeBatchNameError")
    continue()
  endif()
  list(APPEND bad "${f}")
endforeach()
if(bad)
  list(JOIN bad "\n  " list)
  message(FATAL_ERROR "Batch files written without the batch-name refusal:\n  ${list}\n")
endif()
