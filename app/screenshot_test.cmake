# Takes `orlin --frames 60 --screenshot` offscreen (no display) and checks that the picture
# shows something; with XVFB_RUN set, takes it again in a window under a virtual display and
# checks that both are the same picture within the golden-image tolerance.
#   cmake -DORLIN=... -DCOMPARE=... -DDIR=... [-DXVFB_RUN=...] -P screenshot_test.cmake
file(REMOVE_RECURSE "${DIR}")
# The screenshots' folder exists before the runs (they refuse a screenshot they cannot write).
file(MAKE_DIRECTORY "${DIR}")

function(take_shot name expect_mode)
  set(command ${ORLIN} --frames 60 --data-dir ${DIR}/${name} --screenshot ${DIR}/${name}.png)
  if(name STREQUAL "window")
    set(command ${XVFB_RUN} -a ${command})
  else()
    set(command ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${command})
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message("${out}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the ${name} run exited with ${code}")
  endif()
  if(NOT out MATCHES "drawing ${expect_mode} at 540x960")
    message(FATAL_ERROR "the ${name} run did not draw ${expect_mode} at 540x960")
  endif()
endfunction()

take_shot(offscreen offscreen)
execute_process(COMMAND ${COMPARE} ${DIR}/offscreen.png RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the offscreen screenshot shows nothing")
endif()
if(XVFB_RUN)
  take_shot(window "in a window")
  execute_process(COMMAND ${COMPARE} ${DIR}/window.png ${DIR}/offscreen.png RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "the window's screenshot is not the offscreen one")
  endif()
endif()
