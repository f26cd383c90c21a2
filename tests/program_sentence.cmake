# Runs the command given after `--` (the program, behind an emulator in a cross build) and checks
# that it writes exactly its sentence, with no line terminator, to standard output, nothing to
# standard error, and exits 0.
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
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(want "Minimum distance between 3 and 6 is 4")
if(NOT out STREQUAL want OR NOT err STREQUAL "" OR NOT status STREQUAL "0")
  string(LENGTH "${out}" length)
  message(FATAL_ERROR "expected '${want}' (37 bytes), nothing on standard error and exit status "
    "0; got '${out}' (${length} bytes), '${err}' on standard error and exit status ${status}")
endif()
string(LENGTH "${out}" length)
message(STATUS "the program wrote its ${length} bytes and exited 0")
