# The layer checks of the build (run by ctest): every #include follows the libraries each target
# links (scripts/check_layers.py over the map written here), and a call against the layers fails
# to link (cmake/layer_link_check.cmake).

# The program, its test helpers and the tools own their folders too.
orlin_layer_owner(orlin DIRS ${PROJECT_SOURCE_DIR}/app)
orlin_layer_owner(orlin_compare_screenshots DIRS ${PROJECT_SOURCE_DIR}/app/tests RECURSE)
orlin_layer_owner(orlin_autoplay DIRS ${PROJECT_SOURCE_DIR}/app/autoplay)
orlin_layer_owner(orlin_registry_dump DIRS ${PROJECT_SOURCE_DIR}/tools)

set(ORLIN_LAYER_MAP ${PROJECT_BINARY_DIR}/layers.jsonl)
orlin_write_layer_map(${ORLIN_LAYER_MAP})

find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  # The benchmarks and fuzz targets link everything and are built only by their presets.
  add_test(NAME layers_includes_follow_links
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_layers.py
            --map ${ORLIN_LAYER_MAP} --root ${PROJECT_SOURCE_DIR}
            --skip bench --skip fuzz --skip engine/fuzz --skip cmake)
  # The check finds what it is for: a small tree with an engine file including a game header, a
  # file no target builds, and includes that are allowed.
  set(fixture ${PROJECT_SOURCE_DIR}/cmake/tests/layers/basic)
  add_test(NAME layers_check_finds_includes_against_the_layers
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_layers.py
            --map ${fixture}/layers.jsonl --root ${fixture})
  set_tests_properties(layers_check_finds_includes_against_the_layers PROPERTIES
    PASS_REGULAR_EXPRESSION "^engine/low/low.cpp:3: includes game/high/high.h [(]game[)], which engine does not link
game/stray/stray.cpp: no target builds this file
layers: 2 finding[(]s[)] against the layers in 4 files
$")
  # The framework's libraries in the order of building: foundation including platform and
  # platform including ui_framework are both found.
  set(fixture ${PROJECT_SOURCE_DIR}/cmake/tests/layers/framework)
  add_test(NAME layers_check_finds_framework_includes_against_the_order_of_building
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_layers.py
            --map ${fixture}/layers.jsonl --root ${fixture})
  set_tests_properties(layers_check_finds_framework_includes_against_the_order_of_building
    PROPERTIES PASS_REGULAR_EXPRESSION "^foundation/core/base.cpp:3: includes [.][.]/[.][.]/platform/audio/sound.h = platform/audio/sound.h [(]orlin_platform[)], which orlin_foundation does not link
platform/audio/sound.cpp:3: includes ui_framework/menus/menu.h [(]orlin_ui_framework[)], which orlin_platform does not link
layers: 2 finding[(]s[)] against the layers in 6 files
$")
  # Every include form is resolved and normalised before it is attributed: a framework file
  # includes a game header in one form each (and headers of its own in the others).
  set(fixture ${PROJECT_SOURCE_DIR}/cmake/tests/layers/forms)
  foreach(case "quoted;3;game/high/high.h;2" "angled;4;game/high/high.h;1"
      "relative;4;[.][.]/[.][.]/game/high/high.h = game/high/high.h;2"
      "dotdot;3;framework/[.][.]/game/high/high.h = game/high/high.h;1")
    list(POP_FRONT case form line shown files)
    add_test(NAME layers_check_resolves_${form}_includes
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check_layers.py
              --map ${fixture}/layers.jsonl --root ${fixture} --only framework/${form})
    set_tests_properties(layers_check_resolves_${form}_includes PROPERTIES
      PASS_REGULAR_EXPRESSION "^framework/${form}/${form}.cpp:${line}: includes ${shown} [(]game[)], which framework does not link
layers: 1 finding[(]s[)] against the layers in ${files} files
$")
  endforeach()
endif()

# Linking against the layers, one case per boundary (cmake/tests/layer_probe.cpp): framework code
# calling the game, engine code calling the framework, foundation calling platform, platform
# calling ui_framework.
if(ORLIN_NO_UNDEFINED)
  get_target_property(engine_libs orlin_engine INTERFACE_LINK_LIBRARIES)
  set(engine_files)
  foreach(lib ${engine_libs})
    list(APPEND engine_files $<TARGET_FILE:${lib}>)
  endforeach()
  list(JOIN engine_files "|" engine_files)
  set(flags ${ORLIN_SANITIZER_FLAGS} ${ORLIN_TSAN_FLAGS})
  list(JOIN flags "|" flags)
  get_target_property(framework_libs orlin_framework INTERFACE_LINK_LIBRARIES)
  set(framework_files)
  foreach(lib ${framework_libs})
    list(APPEND framework_files $<TARGET_FILE:${lib}>)
  endforeach()
  list(JOIN framework_files "|" framework_files)
  set(foundation $<TARGET_FILE:orlin_foundation>)
  set(platform $<TARGET_FILE:orlin_platform>)
  foreach(case
      "1;framework_calling_the_game;${framework_files}|${engine_files};$<TARGET_FILE:orlin_game>"
      "2;engine_calling_the_framework;${engine_files};${foundation}"
      "3;foundation_calling_platform;${foundation}|${engine_files};${platform}"
      "4;platform_calling_ui_framework;${platform}|${foundation}|${engine_files};$<TARGET_FILE:orlin_ui_framework>")
    list(POP_FRONT case number name lower higher)
    add_test(NAME layers_${name}_fails_to_link
      COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DROOT=${PROJECT_SOURCE_DIR}
              -DSOURCE=${PROJECT_SOURCE_DIR}/cmake/tests/layer_probe.cpp -DCASE=${number}
              -DWORK=${PROJECT_BINARY_DIR}/layer-probe "-DFLAGS=${flags}" "-DLOWER=${lower}"
              "-DHIGHER=${higher}" -P ${PROJECT_SOURCE_DIR}/cmake/layer_link_check.cmake)
  endforeach()
endif()
