# End of input while the shell asks a question answers nothing: the
# approval that asked is abandoned, the bill stays unapproved and the shell
# exits 1 naming the question. End of input at the prompt leaves the
# changes of an open window unsaved (nobody answers "save?").
#   cmake -DFINHOST=... -DDIR=... -P shell_eof.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(db ${DIR}/shop.db)
include(${CMAKE_CURRENT_LIST_DIR}/../../../finance/host/driver/tests/shell_common.cmake)
init_demo_db(${db})
set(login --operator 0012 --branch 01 --today 2026-12-14 --now 10:00:00)

file(WRITE ${DIR}/approve.txt "open w_finance_bill_az AZ012612080001\ntoolbar 审核\n")
execute_process(COMMAND ${FINHOST} shell ${db} ${login} INPUT_FILE ${DIR}/approve.txt
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the shell exited 0 after a question was left unanswered")
endif()
foreach(expected "确认审核生效吗？" "was left unanswered")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard error does not say: ${expected}")
  endif()
endforeach()

# A bill edited and left open when the input ends is not saved.
file(WRITE ${DIR}/edit.txt "open w_finance_bill_az AZ012612080001\nedit dw_1 1 c_bill_sum 77\n")
execute_process(COMMAND ${FINHOST} shell ${db} ${login} INPUT_FILE ${DIR}/edit.txt
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")

file(WRITE ${DIR}/check.fhs
  "expect-sql \"select c_approve_tag from t_finance_cash_master where c_bill_no = 'AZ012612080001'\" => null\n"
  "expect-sql \"select count(*) from t_system_oper_log where c_bill_no = 'AZ012612080001'\" => 0\n"
  "expect-sql \"select c_bill_sum from t_finance_cash_master where c_bill_no = 'AZ012612080001'\" => 25\n")
execute_process(COMMAND ${FINHOST} run ${db} ${DIR}/check.fhs
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bill was changed by a question nobody answered")
endif()
file(REMOVE_RECURSE ${DIR})
