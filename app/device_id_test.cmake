# Runs orlin twice on one data folder and once on another: the device id of the first two runs
# must match, the third must differ.
#   cmake -DORLIN=path -DDIR=folder -P device_id_test.cmake
file(REMOVE_RECURSE "${DIR}")

function(device_id folder out)
  execute_process(COMMAND "${ORLIN}" --frames 1 --data-dir "${folder}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "orlin failed (${code}): ${text}${err}")
  endif()
  if(NOT text MATCHES "orlin: device ([0-9a-f-]+)\n")
    message(FATAL_ERROR "no device id in: ${text}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

device_id("${DIR}/one" first)
device_id("${DIR}/one" second)
device_id("${DIR}/two" other)
string(LENGTH "${first}" length)
if(NOT length EQUAL 36)
  message(FATAL_ERROR "the device id '${first}' is not a GUID text")
endif()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the device id changed between runs: ${first} then ${second}")
endif()
if(first STREQUAL other)
  message(FATAL_ERROR "two data folders share the device id ${first}")
endif()
