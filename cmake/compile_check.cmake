# Checks what must not compile: SOURCE is compiled once per case with -DCASE=n; the cases in
# FAIL must fail with an error matching MESSAGE, the cases in PASS must compile.
#   cmake -DCXX=compiler -DROOT=source-root -DSOURCE=file.cpp -DPASS=0 -DFAIL=1,2
#         -DMESSAGE=regex -P compile_check.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" pass "${PASS}")
string(REPLACE "," ";" fail "${FAIL}")
foreach(case ${pass} ${fail})
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOT} -DCASE=${case} ${SOURCE}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(case IN_LIST pass)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "case ${case} should compile:\n${err}")
    endif()
  elseif(code EQUAL 0)
    message(FATAL_ERROR "case ${case} compiled, but it must not")
  elseif(NOT err MATCHES "${MESSAGE}")
    message(FATAL_ERROR "case ${case} failed without the expected message '${MESSAGE}':\n${err}")
  endif()
endforeach()
message("cases checked: ${PASS} compile, ${FAIL} do not")
