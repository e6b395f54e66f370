# Plays a shrunk monkey script the way its header says (seed, screen, length),
# watched: the fault it once reproduced must stay mended.
#   cmake -DHOST=... -DSCRIPT=... -DOUT=... -P RunMonkeyRegression.cmake
foreach(var HOST SCRIPT OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunMonkeyRegression.cmake needs -D${var}=...")
  endif()
endforeach()

file(STRINGS ${SCRIPT} replay REGEX "^# replay: braidora .* --script FILE$")
if(NOT replay)
  message(FATAL_ERROR "${SCRIPT} has no '# replay: braidora ... --script FILE' line")
endif()
list(GET replay 0 replay)
string(REGEX REPLACE "^# replay: braidora (.*) --script FILE$" "\\1" args "${replay}")
separate_arguments(args UNIX_COMMAND "${args}")

# A fresh writable folder: the run starts from a first launch, as the monkey's did.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${HOST} ${args} --script ${SCRIPT} --trace ${OUT}/trace.jsonl --writable ${OUT}/writable
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE status
  OUTPUT_FILE ${OUT}/host.log
  ERROR_FILE ${OUT}/host.log)
if(NOT status EQUAL 0)
  file(STRINGS ${OUT}/host.log why REGEX "^failure: |ERROR: |runtime error:")
  message(FATAL_ERROR "the host stopped with status ${status}: ${why}\n(see ${OUT}/host.log)")
endif()
