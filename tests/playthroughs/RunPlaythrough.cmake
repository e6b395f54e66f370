# Plays one input script headless and checks the run: the host must finish the script,
# and nothing the game asked for by name may be missing from the game data.
#   cmake -DHOST=... -DSCRIPT=... -DOUT=... -P RunPlaythrough.cmake
# Screenshots land in OUT, next to the trace, so they are kept with the test output.
foreach(var HOST SCRIPT OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunPlaythrough.cmake needs -D${var}=...")
  endif()
endforeach()

# A fresh writable folder: every run starts from a first launch.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(TRACE ${OUT}/trace.jsonl)
execute_process(
  COMMAND ${HOST} --headless --script ${SCRIPT} --trace ${TRACE} --writable ${OUT}/writable
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE status
  OUTPUT_FILE ${OUT}/host.log
  ERROR_FILE ${OUT}/host.log)
if(NOT status EQUAL 0)
  file(READ ${OUT}/host.log log)
  string(REGEX MATCH "[^\n]*${SCRIPT}[^\n]*" why "${log}")
  message(FATAL_ERROR "the host stopped with status ${status}: ${why}\n(see ${OUT}/host.log)")
endif()

file(STRINGS ${TRACE} missing REGEX "\"type\":\"missing\"")
if(missing)
  list(LENGTH missing count)
  list(REMOVE_DUPLICATES missing)
  string(REPLACE ";" "\n" shown "${missing}")
  message(FATAL_ERROR "${count} missing event(s) in ${TRACE}:\n${shown}")
endif()
