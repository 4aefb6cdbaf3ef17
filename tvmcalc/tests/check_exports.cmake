# Fails unless the library's dynamic symbol table defines exactly the names a
# worksheet host looks for. Run with -DLIBRARY=<path to libtvmcalc.so>.
set(expected
  DllRegisterServer DllUnregisterServer theEfi numFuncs
  string_cnper string_crate string_cumint string_cumprn string_DOLLARDE string_DOLLARFR
  string_eff string_fv string_fvadj string_fvc string_ipmt string_irr string_mirr string_nom
  string_nper string_npv string_pmt string_ppmt string_pv string_pvc string_rate
  cnper_unit crate_unit fv_unit fvc_unit mirr_unit npv_unit pvc_unit)
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(found)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  # AddressSanitizer adds one ODR indicator per exported variable
  # ("__odr_asan.theEfi"); it is the sanitizer's, not a name of the pack.
  if(NOT name MATCHES "^__odr_asan\\.")
    list(APPEND found ${name})
  endif()
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
