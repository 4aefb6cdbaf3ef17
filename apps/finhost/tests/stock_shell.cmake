# The sqlite3 shell as a user has it opens a demo database once the host's
# text order is loaded: it checks the file and compares codes the host's way
# (case and trailing blanks ignored).
#   cmake -DFINHOST=... -DSQLITE3=... -DEXTENSION=... -DDB=... -P stock_shell.cmake
file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
execute_process(COMMAND ${FINHOST} init ${DB} --demo RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "finhost init failed (${rc})")
endif()
# The extension's path without its suffix, as the README shows it.
string(REGEX REPLACE "\\.so$" "" extension ${EXTENSION})
execute_process(
  COMMAND ${SQLITE3} -batch ${DB} -cmd ".load ${extension}"
    "pragma integrity_check"
    "select count(*) from t_base_suppliercust_message where c_supplierclient_no = 'p001  '"
    "select count(*) from t_base_suppliercust_message where c_supplierclient_no = 'p0011'"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "sqlite3 failed (${rc}): ${err}")
endif()
if(NOT out STREQUAL "ok\n1\n0\n")
  message(FATAL_ERROR "sqlite3 printed:\n${out}")
endif()
