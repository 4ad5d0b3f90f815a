# Fails when a file outside the Qt-bound folders includes a Qt header or links Qt.
set(allowed
    "^(ui|apps/quorvalen|apps/sentrel|apps/dowmark|viewer/qt|jobmanager/qt|mainwindow/qt|bench/forms)/")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*CMakeLists.txt")
set(bad "")
foreach(f IN LISTS files)
  if(f MATCHES "^(build|\\.git)/" OR f MATCHES "${allowed}" OR f STREQUAL "CMakeLists.txt"
     OR f MATCHES "^cmake/")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${f}" hits REGEX "#include[ \t]*<Q[A-Za-z]|Qt6::|find_package\\(Qt6")
  if(hits)
    list(APPEND bad "${f}")
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Qt used outside its folders:\n  ${text}")
endif()
