# Shared build settings: warnings, and the rule that only src/host sees SDL.

set(VORNA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual)
if(VORNA_WERROR)
  list(APPEND VORNA_WARNINGS -Werror)
endif()

option(VORNA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VORNA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# vorna_library(NAME [EXCLUDE file.cpp ...]): a library of the project built from
# every .cpp beside the calling CMakeLists.txt but those excluded (a library of
# their own). Every target set up here gets the poison include folder first in
# its search path, so an SDL header included outside src/host stops the build.
function(vorna_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  vorna_target_settings(${name})
endfunction()

# vorna_target_settings(NAME [ALLOW_SDL]): warnings, and the SDL poison unless allowed.
function(vorna_target_settings name)
  target_compile_options(${name} PRIVATE ${VORNA_WARNINGS})
  if(NOT "ALLOW_SDL" IN_LIST ARGN)
    target_include_directories(${name} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/nosdl)
  endif()
endfunction()
