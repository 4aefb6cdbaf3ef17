# Feeds INPUT to `finhost shell` on a fresh demo database, as a pipe does,
# and checks what the person at the terminal saw (standard output and
# error): every line of EXPECTED shows, no line of ABSENT does, and the
# shell ends with status RC.
#   cmake -DFINHOST=... -DDB=... -DINPUT=... -DEXPECTED=... [-DABSENT=...] -DRC=N
#         -P shell_session.cmake
include(${CMAKE_CURRENT_LIST_DIR}/shell_common.cmake)
run_shell_on_demo_db()
if(NOT rc EQUAL RC)
  message(FATAL_ERROR "the shell ended with ${rc}, not ${RC}")
endif()
require_lines(${EXPECTED} "${out}${err}" "the shell did not show")
if(ABSENT)
  file(STRINGS ${ABSENT} absent_lines ENCODING UTF-8)
  foreach(absent IN LISTS absent_lines)
    string(FIND "${out}${err}" "${absent}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the shell showed what it should not: ${absent}")
    endif()
  endforeach()
endif()
