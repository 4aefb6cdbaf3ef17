# Plays one scenario script on a fresh demo database:
#   cmake -DFINHOST=... -DDB=... -DSCRIPT=... -P run_scenario.cmake
get_filename_component(db_dir ${DB} DIRECTORY)
file(MAKE_DIRECTORY ${db_dir})
# The session's application folder (report and template files) goes with it.
string(REGEX REPLACE "\\.db$" ".app" app_dir ${DB})
file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
file(REMOVE_RECURSE ${app_dir})
execute_process(COMMAND ${FINHOST} init ${DB} --demo RESULT_VARIABLE init_rc)
if(NOT init_rc EQUAL 0)
  message(FATAL_ERROR "finhost init failed (${init_rc})")
endif()
execute_process(COMMAND ${FINHOST} run ${DB} ${SCRIPT} RESULT_VARIABLE run_rc)
file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
file(REMOVE_RECURSE ${app_dir})
if(NOT run_rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed (${run_rc})")
endif()
