# `show --headings` of the supplier settlement bills' masters reads as their
# screens: every field beside its label, never beside its column name.
#   cmake -DFINHOST=... -DDB=... -DSCRIPT=... -P bill_headings.cmake
get_filename_component(db_dir ${DB} DIRECTORY)
file(MAKE_DIRECTORY ${db_dir})
file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
execute_process(COMMAND ${FINHOST} init ${DB} --demo RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "finhost init failed (${rc})")
endif()
execute_process(COMMAND ${FINHOST} run ${DB} ${SCRIPT} OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
file(REMOVE ${DB} ${DB}-wal ${DB}-shm)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the script failed (${rc})")
endif()
# Each window's master, cut out of the transcript by its `show` step.
string(REGEX MATCHALL "show --headings dw_1\n[^[]*" masters "${out}")
list(LENGTH masters count)
if(NOT count EQUAL 5)
  message(FATAL_ERROR "expected the masters of 5 windows, got ${count}")
endif()
set(windows cp dx kldx ly zl)
# label:column pairs each master shows.
set(cp 单号:c_bill_no 供应商:c_supplier_no 结算开始日期:c_start_date 结算结束日期:c_end_date
    审核人:c_affirm_man 制单人:c_operation_id 审核日期:c_work_date 制单日期:c_operation_date
    审核:c_approve_tag 是否按单:c_other2 实收付金额:c_sub_sum 付款方式:c_pay_way)
set(dx 单号:c_bill_no 供应商:c_supplier_no 结算开始日期:c_start_date 结算结束日期:c_end_date
    结算金额:c_sum_amount 让利金额:c_dct_amount 审核人:c_affirm_man 制单人:c_operation_id
    审核日期:c_work_date 制单日期:c_operation_date 审核:c_approve_tag)
set(kldx 单号:c_bill_no 供应商:c_supplier_no 结算开始日期:c_start_date 结算结束日期:c_end_date
    销售金额:c_sum_amount 应付金额:c_sub_sum 审核:c_approve_tag)
set(ly 单号:c_bill_no 供应商:c_supplier_no 结算金额:c_sum_amount 让利金额:c_dct_amount
    审核:c_approve_tag)
set(zl 单号:c_bill_no 承租人:c_supplier_no 柜台:c_counter_id 结算金额:c_sum_amount
    审核:c_approve_tag)
foreach(window IN LISTS windows)
  list(POP_FRONT masters master)
  foreach(pair IN LISTS ${window})
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 label)
    list(GET pair 1 column)
    string(REGEX MATCH "\n +${label} +${column}( |\n)" found "${master}")
    if(NOT found)
      message(FATAL_ERROR "${window}: ${column} is not labelled ${label}")
    endif()
  endforeach()
  # No field is labelled with its column name: a label is the screen's text.
  string(REGEX MATCH "\n    [a-z0-9]+_[a-z0-9_]* +[a-z0-9]+_[a-z0-9_]*( |\n)" unlabelled "${master}")
  if(unlabelled)
    message(FATAL_ERROR "${window}: a field without a label:${unlabelled}")
  endif()
endforeach()
