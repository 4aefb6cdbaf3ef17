# `make demo` builds the console host it runs and nothing else, while
# `make test` builds every target. Reads what make would run (`make -n`),
# so nothing is installed or built:
#   cmake -DMAKE=... -DSOURCE=... -DBUILD=... -P make_demo_builds_finhost.cmake
function(build_lines target out_var)
  # A make that runs this test (`make test`) passes its flags on: not here.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
                          --unset=MAKELEVEL ${MAKE} -n -C ${SOURCE} ${target} BUILD=${BUILD} JOBS=2
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make -n ${target} failed (${rc}): ${err}")
  endif()
  string(REGEX MATCHALL "cmake --build [^\n]*" lines "${out}")
  set(${out_var} "${lines}" PARENT_SCOPE)
  set(${out_var}_all "${out}" PARENT_SCOPE)
endfunction()

build_lines(demo demo)
if(NOT demo STREQUAL "cmake --build ${BUILD} -j 2 --target finhost")
  message(FATAL_ERROR "make demo builds \"${demo}\", not the finhost target alone")
endif()
string(FIND "${demo_all}" "${BUILD}/bin/finhost demo" runs)
if(runs EQUAL -1)
  message(FATAL_ERROR "make demo does not run finhost demo:\n${demo_all}")
endif()

build_lines(test test)
if(NOT test STREQUAL "cmake --build ${BUILD} -j 2")
  message(FATAL_ERROR "make test builds \"${test}\", not every target")
endif()
