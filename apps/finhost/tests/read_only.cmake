# `finhost run` on a database file that cannot be written: it warns at
# start, and a save reports the database's own reason. On one it cannot
# read it stops at start and says why.
#   cmake -DFINHOST=... -DDIR=... -DSCRIPT=... -P read_only.cmake
# Permissions do not bind root, so as root the run is made as nobody. Nobody may
# not be able to reach the build tree (a checkout under a private folder), so then
# the program, its libraries (found beside it through its relative run path) and
# the script are copied into a folder of their own under the system's temp folder.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  string(RANDOM LENGTH 8 tag)
  set(DIR /tmp/finhost_read_only_${tag})
  get_filename_component(bin_dir ${FINHOST} DIRECTORY)
  file(GLOB libs ${bin_dir}/../lib/*.so*)
  file(MAKE_DIRECTORY ${DIR}/bin ${DIR}/lib)
  file(COPY ${FINHOST} DESTINATION ${DIR}/bin)
  file(COPY ${libs} DESTINATION ${DIR}/lib)
  file(COPY ${SCRIPT} DESTINATION ${DIR})
  get_filename_component(script_name ${SCRIPT} NAME)
  get_filename_component(finhost_name ${FINHOST} NAME)
  set(FINHOST ${DIR}/bin/${finhost_name})
  set(SCRIPT ${DIR}/${script_name})
  file(CHMOD_RECURSE ${DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE FILE_PERMISSIONS OWNER_READ OWNER_WRITE
       OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(DIR ${DIR}/db)
else()
  file(REMOVE_RECURSE ${DIR})
endif()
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
set(as_user)
if(uid STREQUAL "0")
  set(as_user setpriv --reuid=65534 --regid=65534 --clear-groups)
endif()
execute_process(COMMAND ${as_user} ${FINHOST} run ${db} ${SCRIPT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
# A database this process cannot read at all is said to be so, with the
# system's reason; it is not called "no database" nor to be made anew.
execute_process(COMMAND chmod 000 ${db})
execute_process(COMMAND ${as_user} ${FINHOST} run ${db} ${SCRIPT}
                OUTPUT_VARIABLE unread_out ERROR_VARIABLE unread_err RESULT_VARIABLE unread_rc)
if(uid STREQUAL "0")
  get_filename_component(top ${DIR} DIRECTORY)
  file(REMOVE_RECURSE ${top})
else()
  file(REMOVE_RECURSE ${DIR})
endif()
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the script failed (${rc})")
endif()
string(FIND "${err}" "finhost run: warning: \"${db}\" cannot be written" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no warning at start")
endif()
message("${unread_out}${unread_err}")
if(NOT unread_rc EQUAL 1)
  message(FATAL_ERROR "the run on an unreadable database ended with ${unread_rc}, not 1")
endif()
string(FIND "${unread_err}" "cannot read \"${db}\": unable to open database file (Permission denied)"
       at)
if(at EQUAL -1)
  message(FATAL_ERROR "the run on an unreadable database did not say why")
endif()
string(FIND "${unread_err}" "finhost init" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "an unreadable database was called no module database")
endif()
