# How tests start a program of this build: itself, or built for another processor,
# through the emulator, from a small script that stands for it (the kernel here cannot
# run it). Sets `var` (in the cache, for every folder) to what tests start.
function(braidora_program_to_run target var)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
    set(run ${CMAKE_BINARY_DIR}/bin/${target}-emulated)
    file(GENERATE OUTPUT ${run} CONTENT "#!/bin/sh\nexec ${emulator} $<TARGET_FILE:${target}> \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(${var} ${run} CACHE INTERNAL "how tests start ${target}")
  else()
    set(${var} $<TARGET_FILE:${target}> CACHE INTERNAL "how tests start ${target}")
  endif()
endfunction()
