# The web edition's build (emcmake cmake): the magazine compiled with
# Emscripten. Tests, benchmarks and tools need native libraries and stay out;
# the build tools that run while it builds (contentc, the pictures, the text
# edition, the icons) come from a native build, named by VORNA_NATIVE_BUILD.
set(VORNA_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(VORNA_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(VORNA_NATIVE_BUILD "" CACHE PATH "A native build folder of this project, for its build tools")
if(NOT VORNA_NATIVE_BUILD OR NOT EXISTS ${VORNA_NATIVE_BUILD}/tools/contentc/contentc)
  message(FATAL_ERROR "The web build runs the native build's tools: build the native project first and "
                      "pass its folder as -DVORNA_NATIVE_BUILD=<folder>")
endif()
get_filename_component(VORNA_NATIVE_BUILD ${VORNA_NATIVE_BUILD} ABSOLUTE)

add_executable(contentc IMPORTED)
set_target_properties(contentc PROPERTIES IMPORTED_LOCATION ${VORNA_NATIVE_BUILD}/tools/contentc/contentc)
add_executable(vorna-text-edition IMPORTED)
set_target_properties(vorna-text-edition PROPERTIES
  IMPORTED_LOCATION ${VORNA_NATIVE_BUILD}/tools/textedition/vorna-text-edition)
add_executable(mkassets IMPORTED)
set_target_properties(mkassets PROPERTIES IMPORTED_LOCATION ${VORNA_NATIVE_BUILD}/tools/mkassets/mkassets)
set(VORNA_NATIVE_RUN_DIR ${VORNA_NATIVE_BUILD}/run)

# The program ends through exceptions (Halt, run-time errors): catching them
# must work in every library.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Emscripten's optimiser runs on node and needs Debian's acorn, which node
# finds only through NODE_PATH.
set(VORNA_NODE_PATH "/usr/share/nodejs" CACHE PATH "Where node finds acorn for Emscripten's optimiser")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VORNA_NODE_PATH})
