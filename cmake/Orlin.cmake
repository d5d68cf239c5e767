# Shared build rules for every Orlin target.
#
# Our libraries are shared objects so that the static type registrations of
# every class are always loaded (a static archive would drop a translation unit
# that nothing references by symbol, e.g. a component only created from scene
# data).

# Warnings are errors in the builds we test (the dev, clang, tsan and fuzz presets set
# ORLIN_WERROR); the release build a user compiles only warns, so a newer compiler's new warning
# cannot stop it.
option(ORLIN_WERROR "Treat warnings as errors" OFF)
set(ORLIN_WARNINGS -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict> -Wnon-virtual-dtor
    -Wno-missing-field-initializers $<$<BOOL:${ORLIN_WERROR}>:-Werror>)

if(ORLIN_SANITIZE)
  set(ORLIN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${ORLIN_SANITIZER_FLAGS})
  add_link_options(${ORLIN_SANITIZER_FLAGS})
endif()

if(ORLIN_TSAN)
  set(ORLIN_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${ORLIN_TSAN_FLAGS})
  add_link_options(${ORLIN_TSAN_FLAGS})
endif()

add_link_options(-Wl,--no-as-needed)

# lld links our large debug libraries two to three times faster than the default linker (a
# changed framework source relinks one library of some 50 MB): used when installed.
find_program(ORLIN_LLD ld.lld)
if(ORLIN_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ORLIN_LINKER_LLD)
  if(ORLIN_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# A shared library must resolve every symbol it uses from the libraries it links: a call across
# the layers (the engine into the framework or the game, the framework into the game) fails to
# link. Clang links no sanitizer run-time into shared libraries, so its sanitizer builds cannot
# check this (the g++ builds do).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (ORLIN_SANITIZE OR ORLIN_TSAN))
  set(ORLIN_NO_UNDEFINED)
else()
  set(ORLIN_NO_UNDEFINED -Wl,--no-undefined)
endif()

# Precompiled headers for the heavy headers most units of a target include. GCC's precompiled
# headers differ byte for byte on every build, and a compiler cache keys each unit on them: with
# a cache, every checkout and every clean build would compile everything again. So they are on
# where no compiler cache is (a fresh machine, CI) and off where one is (the cache then gives
# more).
if(ORLIN_CCACHE)
  set(pch_default OFF)
else()
  set(pch_default ON)
endif()
option(ORLIN_PCH "Precompile the heavy shared headers" ${pch_default})

# orlin_precompile(TARGET MIN_UNITS n HEADERS header...)
# Precompiles HEADERS (ours by their path from the source root, or <system>) for TARGET when ORLIN_PCH is on and the target has at least MIN_UNITS
# sources (a precompiled header costs about as much as two units).
function(orlin_precompile target)
  cmake_parse_arguments(ARG "" "MIN_UNITS" "HEADERS" ${ARGN})
  if(NOT ORLIN_PCH OR NOT TARGET ${target})
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources units)
  if(ARG_MIN_UNITS AND units LESS ARG_MIN_UNITS)
    return()
  endif()
  # Our headers by their path from the source root; <system> headers as they are.
  set(headers)
  foreach(header ${ARG_HEADERS})
    if(header MATCHES "^<")
      list(APPEND headers ${header})
    else()
      list(APPEND headers ${PROJECT_SOURCE_DIR}/${header})
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# orlin_layer_owner(TARGET DIRS dir... [RECURSE])
# Records which folders' files belong to TARGET, for the layer check (scripts/check_layers.py):
# an #include must name a header of TARGET or of a library TARGET links.
function(orlin_layer_owner target)
  cmake_parse_arguments(ARG "RECURSE" "" "DIRS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ORLIN_LAYER_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY ORLIN_LAYER_DIRS ${ARG_DIRS})
  set_property(TARGET ${target} PROPERTY ORLIN_LAYER_RECURSE ${ARG_RECURSE})
endfunction()

# orlin_write_layer_map(FILE)
# Writes every recorded target with its folders and the targets it links (one JSON object per
# line), once the whole tree is configured.
function(orlin_write_layer_map file)
  get_property(targets GLOBAL PROPERTY ORLIN_LAYER_TARGETS)
  set(lines)
  set(done)
  # Interface libraries (orlin_engine) join the list when a target links them.
  while(targets)
    list(POP_FRONT targets target)
    if(target IN_LIST done)
      continue()
    endif()
    list(APPEND done ${target})
    get_target_property(type ${target} TYPE)
    set(dirs)
    set(recurse false)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${target} LINK_LIBRARIES)
      get_target_property(dirs ${target} ORLIN_LAYER_DIRS)
      get_target_property(recursive ${target} ORLIN_LAYER_RECURSE)
      if(recursive)
        set(recurse true)
      endif()
    endif()
    set(own_deps)
    foreach(dep ${deps})
      if(TARGET ${dep} AND dep MATCHES "^orlin")
        list(APPEND own_deps "\"${dep}\"")
        get_target_property(dep_type ${dep} TYPE)
        if(dep_type STREQUAL "INTERFACE_LIBRARY")
          list(APPEND targets ${dep})
        endif()
      endif()
    endforeach()
    set(quoted_dirs)
    foreach(dir ${dirs})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
      list(APPEND quoted_dirs "\"${rel}\"")
    endforeach()
    list(JOIN own_deps ", " own_deps)
    list(JOIN quoted_dirs ", " quoted_dirs)
    string(APPEND lines "{\"target\": \"${target}\", \"dirs\": [${quoted_dirs}], "
      "\"recurse\": ${recurse}, \"deps\": [${own_deps}]}\n")
  endwhile()
  file(WRITE ${file} "${lines}")
endfunction()

# orlin_library(NAME DIR dir | DIRS dir... [RECURSE] [DEPS ...] [PUBLIC_DEPS ...])
# Builds every .cpp directly in the folders (tests excluded) into the shared library NAME. With
# RECURSE, the .cpp files of their subfolders join it too (every tests/ folder excluded).
function(orlin_library name)
  cmake_parse_arguments(ARG "RECURSE" "DIR" "DIRS;DEPS;PUBLIC_DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIR} ${ARG_DIRS})
    if(ARG_RECURSE)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
      list(FILTER found EXCLUDE REGEX "/tests/")
    else()
      file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    endif()
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORLIN_WARNINGS})
  target_link_options(${name} PRIVATE ${ORLIN_NO_UNDEFINED})
  if(ARG_RECURSE)
    orlin_layer_owner(${name} DIRS ${ARG_DIR} ${ARG_DIRS} RECURSE)
  else()
    orlin_layer_owner(${name} DIRS ${ARG_DIR} ${ARG_DIRS})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# orlin_source_dirs_unit(NAME TESTS_DIR)
# Writes NAME_source_dirs.cpp, which defines engine/testing/source_dirs.h for one executable. The
# paths live in this one small unit, so every other unit compiles the same in any checkout (and a
# compiler cache can share it between checkouts).
function(orlin_source_dirs_unit name tests_dir)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_source_dirs.cpp CONTENT
"#include \"engine/testing/source_dirs.h\"
namespace engine::testing {
std::filesystem::path ProjectSourceDir() { return \"${PROJECT_SOURCE_DIR}\"; }
std::filesystem::path TestSourceDir() { return \"${tests_dir}\"; }
}  // namespace engine::testing
" @ONLY)
endfunction()

# orlin_tests(NAME DIR LIBS...)
# One GoogleTest executable per folder, built from DIR/tests/*.cpp and run by ctest.
function(orlin_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  orlin_source_dirs_unit(${name} ${ARG_DIR}/tests)
  add_executable(${name} ${sources} ${CMAKE_CURRENT_BINARY_DIR}/${name}_source_dirs.cpp)
  target_compile_options(${name} PRIVATE ${ORLIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  orlin_layer_owner(${name} DIRS ${ARG_DIR}/tests RECURSE)
  orlin_precompile(${name} MIN_UNITS 5 HEADERS <gtest/gtest.h> <gmock/gmock.h>
    engine/core/type_registry.h)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# orlin_folder_tests(PREFIX DIR LIBS...)
# One test executable PREFIX_tests for DIR/tests, and PREFIX_<sub>_tests for every subfolder
# <sub> of DIR that has tests/.
function(orlin_folder_tests prefix)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  if(IS_DIRECTORY ${ARG_DIR}/tests)
    orlin_tests(${prefix}_tests DIR ${ARG_DIR} LIBS ${ARG_LIBS})
  endif()
  file(GLOB subdirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${ARG_DIR}/*)
  foreach(sub ${subdirs})
    if(IS_DIRECTORY ${sub}/tests)
      get_filename_component(subname ${sub} NAME)
      orlin_tests(${prefix}_${subname}_tests DIR ${sub} LIBS ${ARG_LIBS})
    endif()
  endforeach()
endfunction()

# orlin_fuzzers(DIR dir LIBS... [SOURCES extra...])
# A libFuzzer target fuzz_<name> for every DIR/fuzz_<name>.cpp (with the extra sources), all of
# them part of the `fuzzers` target.
function(orlin_fuzzers)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;SOURCES" ${ARGN})
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  file(GLOB found CONFIGURE_DEPENDS ${ARG_DIR}/fuzz_*.cpp)
  foreach(src ${found})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${ORLIN_WARNINGS} -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    add_dependencies(fuzzers ${name})
  endforeach()
endfunction()
