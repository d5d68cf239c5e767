# Dear ImGui from Debian's libimgui-dev: one static library with its back ends. The target
# `orlin::imgui` gives the core (<imgui.h>) and the SDL2 and OpenGL 3 back ends
# (<backends/imgui_impl_sdl.h>, <backends/imgui_impl_opengl3.h>, which loads GL itself); link it
# where an immediate-mode GUI is drawn. It is the yardstick of the UI drawing benchmarks.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORLIN_IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(ORLIN_IMGUI_SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_library(orlin_imgui INTERFACE)
target_link_libraries(orlin_imgui INTERFACE PkgConfig::ORLIN_IMGUI PkgConfig::ORLIN_IMGUI_SDL2
  ${CMAKE_DL_LIBS})
add_library(orlin::imgui ALIAS orlin_imgui)
