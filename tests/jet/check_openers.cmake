# Fails when a program file opens a file by name other than through the file layer's helpers,
# which never follow a link at the name (jet::posix::openNoFollow in src/jet/file/system_posix.cc,
# jet::win::openNoFollow in src/jet/file/system_windows.cc: CreateFileW with
# FILE_FLAG_OPEN_REPARSE_POINT), or writes a file other than through the durable file: so that
# no file in a folder the user chose is ever opened through a link planted there. Reading a file
# the user picked by name (QFile read-only, an ifstream) is not an opening for writing and stays
# allowed. On Windows two helpers look through a link, each for one purpose: openForAttributes
# (the attributes alone, as stat() does) and openChosenBase (the base the user chose, read and
# held by held_base_windows.cc alone).
# Run by ctest: cmake -DSOURCE_DIR=<the tree> -P check_openers.cmake
set(_posix_helper "src/jet/file/system_posix.cc")
set(_windows_helper "^src/jet/file/system_windows\\.(cc|h)$")
# Raw openers of the systems (the system's open() named ::open also when its flags are on the
# next line), and writers that bypass the durable file.
set(_raw "(^|[^A-Za-z_.>:])(::)?open(at)?[ ]*\\([^;]*O_|(^|[^A-Za-z_.>:])::open(at)?[ ]*\\(|fopen[ ]*\\(|ofstream|QSaveFile|copy_file|create_hard_link|QIODevice::(WriteOnly|ReadWrite|Append)|::creat[ ]*\\(")
set(_raw_windows "(^|[^A-Za-z_])(CreateFile(W|A|2)?|OpenFile|ReOpenFile|_wfopen|_wopen|_wsopen)[ ]*\\(")
file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.cc ${SOURCE_DIR}/src/*.h
     ${SOURCE_DIR}/tools/quillon-mdb/*.cc ${SOURCE_DIR}/tools/quillon-mdb/*.h)
set(_faults "")
function(_check file regex)
  file(STRINGS ${SOURCE_DIR}/${file} _lines REGEX "${regex}")
  foreach(_line IN LISTS _lines)
    if(NOT _line MATCHES "^[ ]*//")
      string(APPEND _faults "  ${file}: ${_line}\n")
    endif()
  endforeach()
  set(_faults "${_faults}" PARENT_SCOPE)
endfunction()
foreach(_file IN LISTS _files)
  if(NOT _file STREQUAL _posix_helper)
    _check(${_file} "${_raw}")
  endif()
  if(NOT _file MATCHES "${_windows_helper}")
    _check(${_file} "${_raw_windows}")
  endif()
  if(NOT _file MATCHES "${_windows_helper}" AND NOT _file STREQUAL "src/jet/file/held_base_windows.cc")
    _check(${_file} "openChosenBase[ ]*\\(")
  endif()
endforeach()
if(_faults)
  message(FATAL_ERROR "Files opened outside the file layer's helpers (jet::posix::openNoFollow, jet::win::openNoFollow) "
                      "or written outside the durable file:\n${_faults}")
endif()
