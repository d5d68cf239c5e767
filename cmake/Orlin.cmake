# Shared build rules for every Orlin target.
#
# Our libraries are shared objects so that the static type registrations of
# every class are always loaded (a static archive would drop a translation unit
# that nothing references by symbol, e.g. a component only created from scene
# data).

set(ORLIN_WARNINGS -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict> -Wnon-virtual-dtor
    -Wno-missing-field-initializers -Werror)

if(ORLIN_SANITIZE)
  set(ORLIN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${ORLIN_SANITIZER_FLAGS})
  add_link_options(${ORLIN_SANITIZER_FLAGS})
endif()

add_link_options(-Wl,--no-as-needed)

# orlin_library(NAME DIR [DEPS ...] [PUBLIC_DEPS ...])
# Builds every .cpp directly in DIR (tests excluded) into the shared library NAME.
function(orlin_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORLIN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# orlin_tests(NAME DIR LIBS...)
# One GoogleTest executable per folder, built from DIR/tests/*.cpp and run by ctest.
function(orlin_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${ORLIN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
