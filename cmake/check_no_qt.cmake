# Fails when a file outside the Qt-bound folders includes a Qt header or links Qt, and when a
# file of a headless library includes the form layer (ui/).
# Every window library's gui tests live in a qt/ folder beside its forms.
set(allowed "^(ui|apps/quorvalen|apps/sentrel|apps/dowmark|viewer/qt|mainwindow/qt|bench/forms|[a-z_/]+/forms/qt)/")
# The libraries without windows: the store, the files, the registry, the engines' and the
# crystal tools' settings and writers, the conformer generator, the console tools, the
# viewer's drawing core, the remote jobs, the job manager and the MD tools. Their windows live
# in a forms/ folder beside them.
set(headless
    "^(model|platform|fileio|registry|engines/[^/]+|analysis|crystal|conformer/[^/]+|tools/[^/]+|viewer|remote|jobmanager|mdtools)/")
# The crystal views draw on the form layer's canvas, as the main window's view does.
set(windowed "(^|/)forms/|^viewer/qt/|^crystal/views/")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*CMakeLists.txt")
set(bad "")
set(badUi "")
foreach(f IN LISTS files)
  if(f MATCHES "^(build|\\.git)/" OR f STREQUAL "CMakeLists.txt" OR f MATCHES "^cmake/")
    continue()
  endif()
  if(NOT f MATCHES "${allowed}")
    file(STRINGS "${SOURCE_DIR}/${f}" hits REGEX "#include[ \t]*<Q[A-Za-z]|Qt6::|find_package\\(Qt6")
    if(hits)
      list(APPEND bad "${f}")
    endif()
  endif()
  if(f MATCHES "${headless}" AND NOT f MATCHES "${windowed}")
    file(STRINGS "${SOURCE_DIR}/${f}" hits REGEX "#include[ \t]*\"ui/")
    if(hits)
      list(APPEND badUi "${f}")
    endif()
  endif()
endforeach()
set(text "")
if(bad)
  list(JOIN bad "\n  " list)
  string(APPEND text "Qt used outside its folders:\n  ${list}\n")
endif()
if(badUi)
  list(JOIN badUi "\n  " list)
  string(APPEND text "The form layer included by a headless library:\n  ${list}\n")
endif()
if(text)
  message(FATAL_ERROR "${text}")
endif()
