# Writes DIR/index.txt: every file of the game data in DIR, one path a line relative
# to it, in name order. The engine reads it at start-up instead of walking the folder,
# which a phone's APK does not allow cheaply. Run with -DDIR=... -P.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${DIR} ${DIR}/*)
list(FILTER files EXCLUDE REGEX "^index\\.txt$|\\.assetgen-(tmp|wav)$")
list(SORT files)
set(text "# The game data, one file a line (written by the build).\n")
foreach(f ${files})
  string(APPEND text "${f}\n")
endforeach()
# Written only when it changes, so what depends on it is not made again for nothing.
set(index ${DIR}/index.txt)
if(EXISTS ${index})
  file(READ ${index} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${index}.tmp "${text}")
file(RENAME ${index}.tmp ${index})
