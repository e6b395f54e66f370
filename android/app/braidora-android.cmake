# Read by the game's CMake right after its project() line when Gradle builds it for a
# phone (CMAKE_PROJECT_braidora_INCLUDE): points its pkg-config look-ups at the libraries
# android/scripts/build-deps.sh built for this ABI, and puts the game's libraries where
# the Android plugin packs them. The game's own CMake stays as every other build sees it.
if(NOT ANDROID)
  message(FATAL_ERROR "braidora-android.cmake is for the NDK's toolchain (Gradle's native build) only")
endif()

set(braidora_deps_prefix ${BRAIDORA_ANDROID_DEPS}/${ANDROID_ABI})
if(NOT EXISTS ${braidora_deps_prefix}/.built)
  message(FATAL_ERROR "The libraries for ${ANDROID_ABI} are not built in ${braidora_deps_prefix}: "
                      "run ./gradlew braidoraNativeDeps (or android/scripts/build-deps.sh) first")
endif()

# Only this ABI's pkg-config files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${braidora_deps_prefix}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# The NDK's toolchain finds libraries only under its sysroot and these folders.
list(APPEND CMAKE_FIND_ROOT_PATH ${braidora_deps_prefix})

# The Android plugin packs the libraries found in the folder it names on the command
# line; the game's CMake writes its libraries to its own lib/ folder. At the end of the
# configure, the libraries the app loads are sent to the plugin's folder instead.
set(braidora_apk_library_dir "$CACHE{CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
function(braidora_android_library_outputs)
  foreach(library IN LISTS BRAIDORA_ANDROID_LIBRARIES)
    if(NOT TARGET ${library})
      message(FATAL_ERROR "The app loads lib${library}.so, but the project's CMake has no library ${library}")
    endif()
    if(braidora_apk_library_dir)
      set_target_properties(${library} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${braidora_apk_library_dir})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL braidora_android_library_outputs)
