# Plays SCRIPT with `finhost run` on a fresh demo database where its last
# step is one the host does not carry out. Without CHECKED the run must end
# with status 1, its standard error naming that step's line and WHY; with
# CHECKED the script gets `expect-refused` after that step and the run must
# pass. Either way AFTER, played on the database the run left, must pass:
# it checks that nothing of the step was stored.
#
# HOW is how the database refuses, besides the script's own doing:
#   plain     the script alone (a race, a trigger)
#   held      another connection holds the write lock while the run lasts
#   readonly  the database file is read-only to the user who runs finhost,
#             in a folder that user may write; as root, whom no permission
#             binds, the run is made as the user nobody, from a copy of
#             finhost, its libraries, the database and the script in a
#             folder of /tmp that user can reach (the build tree may sit
#             in a folder only root may enter).
#   cmake -DFINHOST=... -DHOLDER=... -DDIR=... -DSCRIPT=... -DWHY=...
#         -DAFTER=... -DHOW=plain|held|readonly [-DCHECKED=1] -P refused_step.cmake
include(${CMAKE_CURRENT_LIST_DIR}/shell_common.cmake)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(db ${DIR}/refused.db)
init_demo_db(${db})

# The refused step: the script's last line.
file(STRINGS ${SCRIPT} lines ENCODING UTF-8)
list(LENGTH lines count)
math(EXPR last "${count} - 1")
list(GET lines ${last} step)
# file(STRINGS) drops blank lines: count the step's line in the file itself.
file(READ ${SCRIPT} text)
string(REGEX MATCHALL "\n" breaks "${text}")
list(LENGTH breaks step_line)
get_filename_component(name ${SCRIPT} NAME)
set(script ${SCRIPT})
if(CHECKED)
  set(script ${DIR}/${name})
  file(WRITE ${script} "${text}expect-refused\n")
endif()

set(run ${FINHOST} run ${db} ${script})
set(run_script ${script})
if(HOW STREQUAL "held")
  set(run ${HOLDER} --write ${db} ${run})
elseif(HOW STREQUAL "readonly")
  file(CHMOD ${DIR} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
       GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
  file(CHMOD ${db} PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    find_program(SETPRIV setpriv)
    if(NOT SETPRIV)
      message(FATAL_ERROR "running as root, and no setpriv to run finhost as a user the "
                          "read-only file binds")
    endif()
    string(RANDOM LENGTH 12 tag)
    set(stage /tmp/finhost_refused_${tag})
    file(MAKE_DIRECTORY ${stage}/bin ${stage}/lib ${stage}/db)
    get_filename_component(bin_dir ${FINHOST} DIRECTORY)
    file(GLOB libs ${bin_dir}/../lib/*.so*)
    file(COPY ${FINHOST} DESTINATION ${stage}/bin)
    file(COPY ${libs} DESTINATION ${stage}/lib)
    file(COPY ${db} ${script} DESTINATION ${stage}/db)
    file(CHMOD_RECURSE ${stage} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_WRITE GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
    get_filename_component(finhost_name ${FINHOST} NAME)
    get_filename_component(script_name ${script} NAME)
    set(db ${stage}/db/refused.db)
    file(CHMOD ${db} PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
    set(run_script ${stage}/db/${script_name})
    set(run ${SETPRIV} --reuid=65534 --regid=65534 --clear-groups ${stage}/bin/${finhost_name}
        run ${db} ${run_script})
  endif()
elseif(NOT HOW STREQUAL "plain")
  message(FATAL_ERROR "unknown HOW ${HOW}")
endif()
execute_process(COMMAND ${run} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
if(HOW STREQUAL "readonly")
  file(CHMOD ${db} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

if(CHECKED)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the run with expect-refused after line ${step_line} ended with ${rc}, "
                        "not 0")
  endif()
else()
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "the run ended with ${rc}, not 1")
  endif()
  set(named "${name}:${step_line}: ${step}: ERROR: the step at line ${step_line} was refused (")
  foreach(wanted "${named}" "${WHY}")
    string(FIND "${err}" "${wanted}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "standard error did not show: ${wanted}")
    endif()
  endforeach()
  # Each line of standard error names the script and a line, as a caller
  # parses it, or is the run's own ("finhost run: "): a reason of several
  # lines (a box's text) stays on one.
  set(rest "${err}")
  while(NOT rest STREQUAL "")
    string(FIND "${rest}" "\n" end)
    if(end EQUAL -1)
      set(line "${rest}")
      set(rest "")
    else()
      string(SUBSTRING "${rest}" 0 ${end} line)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${rest}" ${end} -1 rest)
    endif()
    string(FIND "${line}" "${run_script}:" at)
    string(FIND "${line}" "finhost run: " own)
    if(NOT at EQUAL 0 AND NOT own EQUAL 0)
      message(FATAL_ERROR "a line of standard error does not begin with ${run_script}: ${line}")
    endif()
  endwhile()
endif()

execute_process(COMMAND ${FINHOST} run ${db} ${AFTER}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
file(REMOVE_RECURSE ${DIR})
if(stage)
  file(REMOVE_RECURSE ${stage})
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the check after the run failed (${rc}): the refused step stored something")
endif()
