# Fails when a source of the stand-in PC includes anything but the C++
# standard library's own headers and its own files: the PC reaches the world
# only through its Host, so no operating-system, C I/O or front-end header.
#   cmake -DFOLDER=src/pc [-DSTAMP=file] -P check_pc_includes.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed algorithm array atomic bit cassert cmath compare concepts cstddef cstdint cstring
    deque exception functional initializer_list iterator limits map memory new numeric optional set
    span stdexcept string string_view tuple type_traits unordered_map utility variant vector)

file(GLOB sources ${FOLDER}/*.h ${FOLDER}/*.cpp)
set(refused "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      if(NOT header IN_LIST allowed)
        list(APPEND refused "${source}: <${header}>")
      endif()
    elseif(line MATCHES "\"([^\"]+)\"")
      if(NOT CMAKE_MATCH_1 MATCHES "^pc/")
        list(APPEND refused "${source}: \"${CMAKE_MATCH_1}\"")
      endif()
    endif()
  endforeach()
endforeach()
if(refused)
  list(JOIN refused "\n  " text)
  message(FATAL_ERROR "the stand-in PC reaches the world only through its Host; refused includes:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
