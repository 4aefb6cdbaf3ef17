# Plays one scenario script on a fresh demo database:
#   cmake -DFINHOST=... -DDB=... -DSCRIPT=... -P run_scenario.cmake
file(REMOVE ${DB})
execute_process(COMMAND ${FINHOST} init ${DB} --demo RESULT_VARIABLE init_rc)
if(NOT init_rc EQUAL 0)
  message(FATAL_ERROR "finhost init failed (${init_rc})")
endif()
execute_process(COMMAND ${FINHOST} run ${DB} ${SCRIPT} RESULT_VARIABLE run_rc)
file(REMOVE ${DB})
if(NOT run_rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed (${run_rc})")
endif()
