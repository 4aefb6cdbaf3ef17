# `finhost run` on a fresh demo database that another session holds in
# exclusive locking mode for HOLD_MS milliseconds, less than the wait every
# session has: the run waits for it and plays SCRIPT, which must pass.
#   cmake -DFINHOST=... -DHOLDER=... -DDB=... -DSCRIPT=... -DHOLD_MS=N
#         -P busy_database.cmake
include(${CMAKE_CURRENT_LIST_DIR}/shell_common.cmake)
init_demo_db(${DB})
execute_process(COMMAND ${HOLDER} ${DB} ${HOLD_MS} ${FINHOST} run ${DB} ${SCRIPT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run on the held database ended with ${rc}, not 0")
endif()
string(FIND "${out}" "0 failed check(s)" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the run on the held database did not play its checks")
endif()
