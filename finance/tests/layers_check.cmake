# The layer check refuses what it must: on a small tree of its own, a
# settlement file that includes a fee header fails, whichever way the include
# is spelt, naming the file, the header and what settlement may include; the
# same tree without that include passes. Run with
# -DLAYERS=finance/layers.cmake -DDIR=<scratch folder>; a scratch folder
# inside one named tests (as the build's is) shows that the folders a tree
# sits in leave none of its files out of the check.
file(REMOVE_RECURSE ${DIR})
file(WRITE ${DIR}/finance/bill/cells.h "#pragma once\n")
file(WRITE ${DIR}/finance/fees/fee_bill.h "#include \"finance/bill/cells.h\"\n")
file(WRITE ${DIR}/finance/settlement/settlement_bill.h "#include \"finance/bill/cells.h\"\n")
file(WRITE ${DIR}/finance/settlement/tests/any_test.cpp "#include \"finance/fees/fee_bill.h\"\n")
# Headers of its own layer and of the system, in any spelling, pass.
file(WRITE ${DIR}/finance/settlement/settlement_bill.cpp
     "#include \"settlement_bill.h\"\n# include <vector>\n#include \"../bill/cells.h\"\n")

set(body "
cmake_minimum_required(VERSION 3.25)
include(${LAYERS})
set(ROOT ${DIR})
set(FIN_LAYERS bill fees settlement)
set(FIN_LAYER_DIR_bill ${DIR}/finance/bill)
set(FIN_LAYER_DIR_fees ${DIR}/finance/fees)
set(FIN_LAYER_DIR_settlement ${DIR}/finance/settlement)
set(FIN_LAYER_ALLOWED_bill bill)
set(FIN_LAYER_ALLOWED_fees fees bill)
set(FIN_LAYER_ALLOWED_settlement settlement bill)
fin_check_layer_includes()
")
file(WRITE ${DIR}/check.cmake "${body}")

# Downwards only (a test may include what it likes): passes.
execute_process(COMMAND ${CMAKE_COMMAND} -P ${DIR}/check.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a tree that includes only downwards was refused:\n${out}")
endif()

# A settlement window that includes a fee header, in each spelling the
# compiler takes: refused, with the file, the header it reaches and the
# layers named.
set(expected "finance/settlement/w_bill.cpp (settlement) includes finance/fees/fee_bill.h (fees), where settlement may include: settlement, bill")
set(spellings
    "#include \"finance/fees/fee_bill.h\""
    "#include <finance/fees/fee_bill.h>"
    "#include \"../fees/fee_bill.h\""
    "# include \"finance/fees/fee_bill.h\""
    "  #  include\t<finance/fees/fee_bill.h>"
    "#include\"finance/settlement/../fees/fee_bill.h\""
    "#include \"finance/bill/../fees/fee_bill.h\" // a comment")
foreach(spelling IN LISTS spellings)
  file(WRITE ${DIR}/finance/settlement/w_bill.cpp
       "#include \"finance/settlement/settlement_bill.h\"\n${spelling}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${DIR}/check.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "a settlement file including a fee header as ${spelling} passed the check")
  endif()
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the refusal of ${spelling} does not name the file, the header and the layers:\n${out}")
  endif()
endforeach()
