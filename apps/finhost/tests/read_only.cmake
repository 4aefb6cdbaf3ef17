# `finhost run` on a database file that cannot be written: it warns at
# start, and a save reports the database's own reason.
#   cmake -DFINHOST=... -DDIR=... -DSCRIPT=... -P read_only.cmake
# Permissions do not bind root, so as root the run is made as nobody.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(db ${DIR}/read_only.db)
execute_process(COMMAND ${FINHOST} init ${db} --demo RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "finhost init failed (${rc})")
endif()
# The folder stays writable (the journal's files go there); the file does not.
file(CHMOD ${DIR} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
     GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
file(CHMOD ${db} PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_user)
if(uid STREQUAL "0")
  set(as_user setpriv --reuid=65534 --regid=65534 --clear-groups)
endif()
execute_process(COMMAND ${as_user} ${FINHOST} run ${db} ${SCRIPT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${DIR})
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the script failed (${rc})")
endif()
string(FIND "${err}" "finhost run: warning: \"${db}\" cannot be written" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no warning at start")
endif()
