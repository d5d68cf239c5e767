# Shows that a call against the layers fails to link: SOURCE compiled with -DCASE=n is linked as
# a shared library with --no-undefined, first against the LOWER libraries alone (it must fail
# with an undefined reference), then with the HIGHER ones too (it must link, so the failure was
# the missing layer and nothing else).
#   cmake -DCXX=compiler -DROOT=source-root -DSOURCE=file.cpp -DCASE=n -DWORK=folder
#         -DFLAGS="a|b" -DLOWER="lib.so|lib.so" -DHIGHER=lib.so -P layer_link_check.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" lower "${LOWER}")
string(REPLACE "|" ";" higher "${HIGHER}")
file(MAKE_DIRECTORY ${WORK})
set(object ${WORK}/probe_${CASE}.o)
execute_process(
  COMMAND ${CXX} -std=c++20 -fPIC -c -I${ROOT} -DCASE=${CASE} ${flags} ${SOURCE} -o ${object}
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "case ${CASE} does not compile:\n${err}")
endif()
execute_process(
  COMMAND ${CXX} -shared ${flags} -Wl,--no-undefined ${object} -o ${WORK}/probe_${CASE}.so
          ${lower}
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(code EQUAL 0)
  message(FATAL_ERROR "case ${CASE} linked against the lower layer alone, but it must not")
elseif(NOT err MATCHES "undefined reference")
  message(FATAL_ERROR "case ${CASE} failed without an undefined reference:\n${err}")
endif()
execute_process(
  COMMAND ${CXX} -shared ${flags} -Wl,--no-undefined ${object} -o ${WORK}/probe_${CASE}.so
          ${lower} ${higher}
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "case ${CASE} does not link with the higher layer either:\n${err}")
endif()
message("case ${CASE}: the call against the layers is an undefined reference")
