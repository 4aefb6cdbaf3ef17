# What the console's test scripts share: a fresh demo database at DB, the
# shell fed INPUT as a pipe feeds it, and the database removed after (which
# sets `out`, `err` and `rc` in the including script, and prints what the
# shell wrote so that a failing test shows it); lines a text must hold.
#   include(${CMAKE_CURRENT_LIST_DIR}/shell_common.cmake)
# A fresh demo database at `db`, or the test stops.
function(init_demo_db db)
  file(REMOVE ${db} ${db}-wal ${db}-shm)
  execute_process(COMMAND ${FINHOST} init ${db} --demo RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "finhost init failed (${rc})")
  endif()
endfunction()

macro(run_shell_on_demo_db)
  init_demo_db(${DB})
  execute_process(COMMAND ${FINHOST} shell ${DB} --today 2009-03-10
                  INPUT_FILE ${INPUT} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
  message("${out}${err}")
endmacro()

# Stops with "WHAT: LINE" at the first line of the file LINES that TEXT
# does not hold.
function(require_lines lines text what)
  file(STRINGS ${lines} wanted ENCODING UTF-8)
  foreach(line IN LISTS wanted)
    string(FIND "${text}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what}: ${line}")
    endif()
  endforeach()
endfunction()
