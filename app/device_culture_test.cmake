# The device culture comes from the "device_culture" setting; --culture overrides it for one run
# without changing it; a stored name that is no culture falls back to en-US.
#   cmake -DORLIN=path -DWRITE_SETTING=path -DDIR=data-folder -P device_culture_test.cmake
cmake_policy(SET CMP0007 NEW)  # keep empty fields
file(REMOVE_RECURSE "${DIR}")
set(cases
  # value to store (empty: keep the stored one) | extra option | expected culture
  "fr-FR||fr-FR"
  "|--culture=de-DE|de-DE"
  "||fr-FR"
  "xx-INVALID||en-US")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 stored)
  list(GET fields 1 extra)
  list(GET fields 2 expected)
  set(args --frames 1 --data-dir "${DIR}")
  if(extra)
    string(REPLACE "=" ";" extra "${extra}")
    list(APPEND args ${extra})
  endif()
  if(NOT stored STREQUAL "")
    execute_process(COMMAND "${WRITE_SETTING}" "${DIR}/settings.db" device_culture "${stored}"
                    RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
      message(FATAL_ERROR "could not store the setting '${stored}'")
    endif()
  endif()
  execute_process(COMMAND "${ORLIN}" ${args} RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT out MATCHES "culture ${expected}\n")
    message(FATAL_ERROR "setting '${stored}' ${extra}: exit ${code}, expected culture "
                        "${expected}:\n${out}${err}")
  endif()
endforeach()
