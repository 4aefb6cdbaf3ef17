# Feeds a typed session to `finhost shell` on a fresh demo database and
# checks what the person at the terminal saw:
#   cmake -DFINHOST=... -DDB=... -DINPUT=... -P run_shell.cmake
include(${CMAKE_CURRENT_LIST_DIR}/shell_common.cmake)
run_shell_on_demo_db()
foreach(expected
    "finhost> open w_host_demo_bill"
    "    message  提示: 供应商不存在！  [exclamation, ok, default 1 -> 1]" # one OK button: acknowledged
    "    1  S001"                            # the header row, shown as a table
    "unknown command \"frobnicate\""        # a bad line is reported, the shell goes on
    "  | 数据已修改，是否保存？"               # closing asks, a bad reply is asked again
    "\"maybe\" is no answer and was not run; answer yes, no or cancel"
    "close    class=w_host_demo_bill")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the shell did not show: ${expected}")
  endif()
endforeach()
# A box of one button asks nothing: the line after it is the next command.
string(FIND "${out}" "answer ok" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the shell asked a box of one button")
endif()
