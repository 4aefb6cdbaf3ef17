# Plays SCRIPT with `finhost run` on a fresh demo database where it must
# fail: the run ends with status 1 and its standard error shows every line
# of EXPECTED. Then AFTER, played on the database the failed run left, must
# pass: it checks what the failed run must not have done.
#   cmake -DFINHOST=... -DDB=... -DSCRIPT=... -DEXPECTED=... -DAFTER=...
#         -P run_fails.cmake
include(${CMAKE_CURRENT_LIST_DIR}/shell_common.cmake)
init_demo_db(${DB})
execute_process(COMMAND ${FINHOST} run ${DB} ${SCRIPT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "the run ended with ${rc}, not 1")
endif()
require_lines(${EXPECTED} "${err}" "standard error did not show")
execute_process(COMMAND ${FINHOST} run ${DB} ${AFTER}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the check after the failed run failed (${rc})")
endif()
