# `finhost run` with a script it cannot read says why, before it touches the
# database: a folder given for the script, and a script that is not there.
#   cmake -DFINHOST=... -DDIR=... -P unreadable_script.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/scripts)
foreach(case "scripts:it is a folder, not a script file"
             "missing.fhs:No such file or directory")
  string(FIND "${case}" ":" cut)
  string(SUBSTRING "${case}" 0 ${cut} script)
  math(EXPR cut "${cut} + 1")
  string(SUBSTRING "${case}" ${cut} -1 why)
  execute_process(COMMAND ${FINHOST} run ${DIR}/shop.db ${DIR}/${script}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  message("${out}${err}")
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "the run of ${script} ended with ${rc}, not 1")
  endif()
  set(wanted "finhost run: cannot read script \"${DIR}/${script}\": ${why}\n")
  if(NOT err STREQUAL wanted)
    message(FATAL_ERROR "the run of ${script} did not say: ${wanted}")
  endif()
endforeach()
if(EXISTS ${DIR}/shop.db)
  message(FATAL_ERROR "a run whose script cannot be read made a database")
endif()
file(REMOVE_RECURSE ${DIR})
