# A folder of the build that holds one source folder under its path from the root and
# nothing beside it: a target given it as an include folder finds "<path>/X.h" and no
# other file of the tree. Sets `out` to that folder.
function(braidora_include_folder out path)
  string(REPLACE "/" "_" name ${path})
  set(root ${CMAKE_BINARY_DIR}/include-folders/${name})
  set(link ${root}/${path})
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${link} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()
