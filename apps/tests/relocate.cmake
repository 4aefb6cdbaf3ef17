# The programs and their libraries moved together to another folder still
# run, and load every library of ours (tvmcalc-eval's pack included) from
# the moved lib/, none from the build tree.
#   cmake -DBIN=... -DLIB=... -DDIR=... -P relocate.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR}/bin ${DIR}/lib)
file(COPY ${BIN}/finhost ${BIN}/tvmcalc-eval DESTINATION ${DIR}/bin)
file(GLOB libs ${LIB}/*.so)
file(COPY ${libs} DESTINATION ${DIR}/lib)

function(check_loaded name)
  set(lines "${ARGN}")
  string(REGEX MATCHALL "calling init: [^\n]*" inits "${lines}")
  set(ours 0)
  foreach(init ${inits})
    string(REPLACE "calling init: " "" path "${init}")
    get_filename_component(file ${path} NAME)
    if(EXISTS ${LIB}/${file})
      math(EXPR ours "${ours} + 1")
      get_filename_component(path ${path} REALPATH)
      get_filename_component(moved ${DIR}/lib REALPATH)
      string(FIND "${path}" "${moved}/" at)
      if(NOT at EQUAL 0)
        message(FATAL_ERROR "${name} loaded ${path} from outside the moved tree")
      endif()
    endif()
  endforeach()
  if(ours EQUAL 0)
    message(FATAL_ERROR "${name} loaded none of our libraries:\n${lines}")
  endif()
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files ${DIR}/bin/tvmcalc-eval
                        "pmt(0.1, 2, 1000)"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^-576\\.190476")
  message(FATAL_ERROR "moved tvmcalc-eval failed (${rc}): ${out}")
endif()
check_loaded(tvmcalc-eval "${err}")
string(REGEX MATCH "calling init: [^\n]*/libtvmcalc\\.so" pack "${err}")
string(FIND "${pack}" "${DIR}/" at)
if(at EQUAL -1)
  message(FATAL_ERROR "moved tvmcalc-eval did not load the moved pack")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files ${DIR}/bin/finhost help
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
check_loaded(finhost "${err}")
file(REMOVE_RECURSE ${DIR})
