# Checks that registering a field whose type has no type traits fails to compile with the
# registry's message, and that the same field registered as not saved compiles.
#   cmake -DCXX=compiler -DROOT=source-root -DSOURCE=untraited_field.cpp -P field_traits_check.cmake
foreach(case RANGE 0 4)
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOT} -DCASE=${case} ${SOURCE}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(case EQUAL 0)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "case 0 (not saved) should compile:\n${err}")
    endif()
  elseif(code EQUAL 0)
    message(FATAL_ERROR "case ${case} compiled, but its field type has no type traits")
  elseif(NOT err MATCHES "has no engine::TypeTraits")
    message(FATAL_ERROR "case ${case} failed without the registry's message:\n${err}")
  endif()
endforeach()
message("5 cases checked")
