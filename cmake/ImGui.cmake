# Dear ImGui from Debian's libimgui-dev. The package ships one static archive with the core and
# every back end; the shared library `orlin::imgui` is made of the core, its std::string helpers
# and the SDL2 and OpenGL 3 back ends taken out of it, so that every library and program shares
# one copy of ImGui's global context. It gives <imgui.h>, <imgui_stdlib.h>,
# <backends/imgui_impl_sdl.h> and <backends/imgui_impl_opengl3.h> (which loads GL itself).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORLIN_IMGUI REQUIRED imgui)
pkg_check_modules(ORLIN_IMGUI_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(ORLIN_IMGUI_STB REQUIRED IMPORTED_TARGET stb)
find_library(ORLIN_IMGUI_ARCHIVE NAMES libimgui.a REQUIRED HINTS ${ORLIN_IMGUI_LIBRARY_DIRS})
set(imgui_members imgui.o imgui_draw.o imgui_tables.o imgui_widgets.o imgui_stdlib.o
  imgui_impl_opengl3.o imgui_impl_sdl.o)
set(imgui_dir ${CMAKE_BINARY_DIR}/imgui_objects)
set(imgui_objects ${imgui_members})
list(TRANSFORM imgui_objects PREPEND ${imgui_dir}/)
add_custom_command(OUTPUT ${imgui_objects}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${imgui_dir}
  COMMAND ${CMAKE_AR} x ${ORLIN_IMGUI_ARCHIVE} ${imgui_members}
  WORKING_DIRECTORY ${imgui_dir} DEPENDS ${ORLIN_IMGUI_ARCHIVE} VERBATIM)
set_source_files_properties(${imgui_objects} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
add_library(orlin_imgui SHARED ${imgui_objects})
set_target_properties(orlin_imgui PROPERTIES LINKER_LANGUAGE CXX)
target_include_directories(orlin_imgui SYSTEM PUBLIC ${ORLIN_IMGUI_INCLUDE_DIRS})
target_link_libraries(orlin_imgui PRIVATE PkgConfig::ORLIN_IMGUI_SDL2 PkgConfig::ORLIN_IMGUI_STB
  ${CMAKE_DL_LIBS})
add_library(orlin::imgui ALIAS orlin_imgui)
