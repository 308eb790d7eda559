# Fails when a program file opens a file by name other than through the file layer's one helper,
# which never follows a link at the name (jet::posix::openNoFollow, src/jet/file/system_posix.cc),
# or writes a file other than through the durable file: so that no file in a folder the user
# chose is ever opened through a link planted there. Reading a file the user picked by name
# (QFile read-only, an ifstream) is not an opening for writing and stays allowed.
# Run by ctest: cmake -DSOURCE_DIR=<the tree> -P check_openers.cmake
set(_helper "src/jet/file/system_posix.cc")
# Raw openers of the systems, and writers that bypass the durable file.
set(_raw "(^|[^A-Za-z_.>:])(::)?open(at)?[ ]*\\([^;]*O_|fopen[ ]*\\(|ofstream|QSaveFile|copy_file|create_hard_link|QIODevice::(WriteOnly|ReadWrite|Append)|::creat[ ]*\\(")
file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cc ${SOURCE_DIR}/src/*.h
     ${SOURCE_DIR}/tools/quillon-mdb/*.cc ${SOURCE_DIR}/tools/quillon-mdb/*.h)
set(_faults "")
foreach(_file IN LISTS _files)
  # The Windows half opens through CreateFileW, whose reparse points it refuses on its own.
  if(_file STREQUAL _helper OR _file MATCHES "_windows\\.cc$")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${_file} _lines REGEX "${_raw}")
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "^[ ]*//")
      string(APPEND _faults "  ${_file}: ${_line}\n")
    endif()
  endforeach()
endforeach()
if(_faults)
  message(FATAL_ERROR "Files opened outside the file layer's helper (jet::posix::openNoFollow) or written "
                      "outside the durable file:\n${_faults}")
endif()
