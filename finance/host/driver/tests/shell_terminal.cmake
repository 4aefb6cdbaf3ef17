# `finhost shell` at a terminal (a pseudo-terminal made by `script`) edits
# lines and recalls the commands typed before: Up brings back the last
# command, Backspace and a key change its date, Enter runs it.
#   cmake -DFINHOST=... -DSCRIPT_TOOL=... -DDIR=... -P shell_terminal.cmake
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(db ${DIR}/shop.db)
execute_process(COMMAND ${FINHOST} init ${db} --demo RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "finhost init failed (${rc})")
endif()
string(ASCII 27 esc)
string(ASCII 127 backspace)
string(ASCII 4 ctrl_d)
file(WRITE ${DIR}/typed.txt "clock today 2026-12-13\n${esc}[A${backspace}4\n${ctrl_d}")
execute_process(COMMAND ${SCRIPT_TOOL} -q -e -c "${FINHOST} shell ${db}" /dev/null
                INPUT_FILE ${DIR}/typed.txt OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc TIMEOUT 60)
message("${out}${err}")
string(FIND "${out}" "today=2026-12-13" first)
string(FIND "${out}" "today=2026-12-14" recalled)
if(first EQUAL -1 OR recalled EQUAL -1)
  message(FATAL_ERROR "the recalled and edited command did not run")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the shell exited ${rc}")
endif()
file(REMOVE_RECURSE ${DIR})
