# Runs a sanitizer-built test program that leaks one block of its own on purpose, and passes
# only when all of these hold:
#   - its tests ran and passed (GoogleTest's own summary, so a failed check inside counts),
#   - LeakSanitizer's check at exit reported exactly one block of LEAKED_BYTES bytes, no more,
#   - the program ended with LeakSanitizer's exit code 23 (the check ran and found the leak;
#     nothing ended the program before it).
# Usage: cmake -DPROGRAM=<file> -DLEAKED_BYTES=<n> -P expectOwnLeak.cmake
if(NOT PROGRAM OR NOT LEAKED_BYTES)
    message(FATAL_ERROR "expectOwnLeak.cmake needs PROGRAM and LEAKED_BYTES")
endif()
execute_process(COMMAND "${PROGRAM}" RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${out}")
message("${err}")

set(faults "")
if(NOT out MATCHES "\\[  PASSED  \\] [1-9][0-9]* tests?\\.")
    list(APPEND faults "GoogleTest reports no passed test")
endif()
if(out MATCHES "\\[  FAILED  \\]" OR out MATCHES "\\[  SKIPPED \\]")
    list(APPEND faults "a test failed or was skipped")
endif()
if(NOT err MATCHES
   "SUMMARY: AddressSanitizer: ${LEAKED_BYTES} byte\\(s\\) leaked in 1 allocation\\(s\\)\\.")
    list(APPEND faults "the leak check did not report exactly ${LEAKED_BYTES} bytes in one block")
endif()
if(NOT code STREQUAL "23")
    list(APPEND faults "exit code ${code} instead of the leak check's 23")
endif()
if(faults)
    string(REPLACE ";" "; " faults "${faults}")
    message(FATAL_ERROR "Leak probe: ${faults}")
endif()
