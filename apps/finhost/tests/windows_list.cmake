# `finhost windows` lists every window class of the module, one a line, with
# the title its window is made with and what it is for:
#   cmake -DFINHOST=... -P windows_list.cmake
execute_process(COMMAND ${FINHOST} windows OUTPUT_VARIABLE out RESULT_VARIABLE rc)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "finhost windows failed (${rc})")
endif()
# Each window class the module offers, with its title ("-": the window is
# made with none; the menu that opens it gives one).
set(windows
  "w_finance_bill_cp 供应商结算单" "w_finance_bill_dx 供应商代销结算单"
  "w_finance_bill_dx_v6 供应商代销结算单" "w_finance_bill_kldx 供应商扣率代销结算单"
  "w_finance_bill_ly 供应商联营结算单" "w_finance_bill_ly_old 供应商联营结算单"
  "w_finance_bill_zl 专柜租赁结算单" "w_finance_bill_rp 客户结算单"
  "w_finance_bill_zp 内部收款单" "w_base_internal_init 供应商期初帐款设置"
  "w_finance_bill_cg 供应商客户费用单" "w_finance_bill_fc 供应商客户费用单"
  "w_finance_bill_fg 供应商客户费用单" "w_finance_bill_ng 供应商客户费用单"
  "w_finance_bill_ai 现金收入单" "w_finance_bill_ao 现金支出单" "w_finance_bill_az 现金转帐单"
  "w_finance_account_message 现金帐户" "w_finance_cash_summary 现金流分析"
  "w_finance_summary -" "w_finance_summary_rp -" "w_finance_summary_zp 内部帐款查询"
  "w_finance_sys_setup 系统设置" "w_finance_c_account_preview 生成模板"
  "w_finance_supplier_import 供应商设置")
foreach(entry IN LISTS windows)
  string(REPLACE " " ";" parts "${entry}")
  list(GET parts 0 class)
  list(GET parts 1 title)
  if(title STREQUAL "-")
    set(pattern "\n${class}  +[a-z][^\n]*\n")
  else()
    set(pattern "\n${class}  +${title}  +[a-z][^\n]*\n")
  endif()
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "no line \"${class}  ${title}  <what it is for>\"")
  endif()
endforeach()
# The host's test windows are the test host's: the console host lists none.
if(out MATCHES "\nw_host_")
  message(FATAL_ERROR "a test window of the host is listed")
endif()
# Nothing is listed without saying what it is for. (A ";" would split the
# list of lines.)
string(REPLACE ";" "," listing "${out}")
string(REGEX MATCHALL "\nw_[a-z0-9_]+[^\n]*" lines "${listing}")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "  [a-z(][^\n]*$")
    message(FATAL_ERROR "a window class without its purpose:${line}")
  endif()
endforeach()
