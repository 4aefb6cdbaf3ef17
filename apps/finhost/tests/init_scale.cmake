# `finhost init --demo --scale K` with the module's demo rows: a scale whose
# volume rows once took the numbers of the hand-written consignment rows
# makes its database, and a scale past the size limit is refused before any
# file is made.
#   cmake -DFINHOST=... -DDB=... -P init_scale.cmake
file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
execute_process(COMMAND ${FINHOST} init ${DB} --demo --scale 181
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "init --scale 181 failed (${rc}): ${err}")
endif()
execute_process(COMMAND ${FINHOST} init ${DB} --demo --scale 2147484
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0 OR EXISTS ${DB})
  file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
  message(FATAL_ERROR "init --scale 2147484 was not refused (${rc})")
endif()
string(FIND "${err}" "--scale 2147484 would make a database of about" at)
if(at EQUAL -1)
  message(FATAL_ERROR "unexpected refusal: ${err}")
endif()
