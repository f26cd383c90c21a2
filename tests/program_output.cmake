# The program as the command line sees it, where the program tests (which start it with POSIX
# calls) are not built. The command given after `--` (the program, behind an emulator in a cross
# build) must write exactly its sentence, with no line terminator, nothing on standard error, and
# exit 0, whatever arguments and input it is given; with standard output on a full device, it must
# say so on standard error and exit 1. Outputs go to files, which hold the bytes as written (the
# variables of execute_process turn CR LF into LF).
#   cmake -P program_output.cmake -- COMMAND...
set(command "")
set(seen_separator FALSE)
foreach(i RANGE 1 ${CMAKE_ARGC})
  if(seen_separator AND i LESS CMAKE_ARGC)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "usage: cmake -P program_output.cmake -- COMMAND...")
endif()

set(sentence "Minimum distance between 3 and 6 is 4")
file(WRITE program_output.none "")
file(WRITE program_output.input "1 2 3\n7 8\n")

# check(NAME OUTPUT INPUT STATUS ERROR ARGS...): runs the command with ARGS, its standard output
# to the file OUTPUT and its standard input from the file INPUT. It must exit with STATUS, write
# the sentence where OUTPUT is program_output.out, and write to standard error nothing where ERROR
# is empty, else one line that matches ERROR.
function(check name output input want_status want_error)
  execute_process(COMMAND ${command} ${ARGN} RESULT_VARIABLE status
    INPUT_FILE ${input} OUTPUT_FILE ${output} ERROR_FILE program_output.err)
  file(READ program_output.err error)
  set(problems "")
  if(NOT status STREQUAL want_status)
    list(APPEND problems "exit status ${status}, not ${want_status}")
  endif()
  if(output STREQUAL "program_output.out")
    file(READ ${output} out HEX)
    string(HEX "${sentence}" want_out)
    if(NOT out STREQUAL want_out)
      string(LENGTH "${out}" length)
      math(EXPR length "${length} / 2")
      string(CONCAT problem "${length} bytes on standard output (${out} in hexadecimal), "
        "not the 37 bytes of '${sentence}'")
      list(APPEND problems "${problem}")
    endif()
  endif()
  if(want_error STREQUAL "" AND NOT error STREQUAL "")
    list(APPEND problems "'${error}' on standard error")
  elseif(NOT want_error STREQUAL "" AND NOT error MATCHES "^${want_error}\r?\n$")
    list(APPEND problems "'${error}' on standard error, not a line matching '${want_error}'")
  endif()
  if(problems)
    list(JOIN problems "; " problems)
    message(SEND_ERROR "${name}: ${problems}")
  else()
    message(STATUS "${name}: as expected")
  endif()
endfunction()

check("plain run" program_output.out program_output.none 0 "")
check("arguments are ignored" program_output.out program_output.none 0 "" 1 2 --help -x)
check("data on standard input" program_output.out program_output.input 0 "" extra)
if(EXISTS /dev/full)
  check("standard output full" /dev/full program_output.none 1 "min-dist: write error: [^\r\n]+")
else()
  message(STATUS "standard output full: skipped, this system has no /dev/full")
endif()
