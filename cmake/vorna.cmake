# Shared build settings: warnings, and the rule that only the window front end
# (src/host/window) sees SDL.

# The project's root, also for the fuzzing project, which builds some of its
# folders again.
get_filename_component(VORNA_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

set(VORNA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual)
if(VORNA_WERROR)
  list(APPEND VORNA_WARNINGS -Werror)
endif()

option(VORNA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VORNA_SANITIZE)
  # -Og after the build type's -O2: the checks are what this build is for, and
  # its code compiles in about half the time.
  add_compile_options(-Og -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# vorna_library(NAME [EXCLUDE file.cpp ...]): a library of the project built from
# every .cpp beside the calling CMakeLists.txt but those excluded (a library of
# their own). Every target set up here gets the poison include folder first in
# its search path, so an SDL header included outside the window front end
# stops the build.
function(vorna_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${VORNA_SOURCE_DIR}/src)
  vorna_target_settings(${name})
endfunction()

# The one folder of the program whose code may include SDL: the window front
# end. Beside it only the yardsticks that measure the program against SDL's
# own code (vorna-bench's and the figures script's) may.
set(VORNA_SDL_FOLDER ${VORNA_SOURCE_DIR}/src/host/window)
set(VORNA_SDL_YARDSTICK_FOLDERS ${VORNA_SOURCE_DIR}/bench ${VORNA_SOURCE_DIR}/tools/perf)

# vorna_target_settings(NAME [ALLOW_SDL]): warnings, and the SDL poison unless
# allowed, which only those folders may ask for.
function(vorna_target_settings name)
  target_compile_options(${name} PRIVATE ${VORNA_WARNINGS})
  # The tests' own code is built to build quickly (most of the build's time
  # goes to it); the code they test keeps the build type's optimisation.
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${VORNA_SOURCE_DIR}/tests(/|$)")
    target_compile_options(${name} PRIVATE -Og)
  endif()
  if("ALLOW_SDL" IN_LIST ARGN)
    if(NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL VORNA_SDL_FOLDER
       AND NOT CMAKE_CURRENT_SOURCE_DIR IN_LIST VORNA_SDL_YARDSTICK_FOLDERS)
      message(FATAL_ERROR "${name}: SDL belongs to ${VORNA_SDL_FOLDER} only")
    endif()
  else()
    target_include_directories(${name} BEFORE PRIVATE ${VORNA_SOURCE_DIR}/cmake/nosdl)
  endif()
endfunction()
