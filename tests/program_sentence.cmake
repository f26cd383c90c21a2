# Runs the command given after `--` (the program, behind an emulator in a cross build) and checks
# that it writes exactly its sentence, with no line terminator, to standard output, nothing to
# standard error, and exits 0. The outputs go to files, which hold the bytes as written (a
# variable of execute_process would turn a CR LF into LF).
#   cmake -P program_sentence.cmake -- COMMAND...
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
  message(FATAL_ERROR "usage: cmake -P program_sentence.cmake -- COMMAND...")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status
  OUTPUT_FILE program_sentence.out ERROR_FILE program_sentence.err)
file(READ program_sentence.out out HEX)
file(READ program_sentence.err err)
set(want "Minimum distance between 3 and 6 is 4")
string(HEX "${want}" want_hex)
string(LENGTH "${out}" length)
math(EXPR length "${length} / 2")
if(NOT out STREQUAL want_hex OR NOT err STREQUAL "" OR NOT status STREQUAL "0")
  message(FATAL_ERROR "expected '${want}' (37 bytes), nothing on standard error and exit status "
    "0; got ${length} bytes (${out} in hexadecimal), '${err}' on standard error and exit status "
    "${status}")
endif()
message(STATUS "the program wrote its ${length} bytes and exited 0")
