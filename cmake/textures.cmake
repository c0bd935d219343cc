# The game's small images, drawn by a script at build time (no binary art in
# the repository).
# TURNROLL_ROOT lets the web build, a CMake project of its own, include this.
if(NOT TURNROLL_ROOT)
  set(TURNROLL_ROOT ${CMAKE_SOURCE_DIR})
endif()
set(turnroll_texture_dir ${CMAKE_BINARY_DIR}/assets/textures)
set(turnroll_texture_stamp ${turnroll_texture_dir}/.made)
add_custom_command(
  OUTPUT ${turnroll_texture_stamp}
  COMMAND /usr/bin/python3 ${TURNROLL_ROOT}/tools/make_textures.py ${turnroll_texture_dir}
  COMMAND ${CMAKE_COMMAND} -E touch ${turnroll_texture_stamp}
  DEPENDS ${TURNROLL_ROOT}/tools/make_textures.py
  COMMENT "Drawing textures"
  VERBATIM)
add_custom_target(turnroll_textures ALL DEPENDS ${turnroll_texture_stamp})
# The tests check that every texture the scene names was drawn.
if(TARGET turnroll-tests)
  add_dependencies(turnroll-tests turnroll_textures)
  target_compile_definitions(turnroll-tests PRIVATE TURNROLL_TEXTURE_DIR="${turnroll_texture_dir}")
endif()
# With stb at hand the tests also decode the images and look at their seams.
if(TARGET turnroll-tests AND TURNROLL_STB_DIR)
  target_compile_definitions(turnroll-tests PRIVATE TURNROLL_DECODE_PNG=1)
  target_include_directories(turnroll-tests PRIVATE ${TURNROLL_STB_DIR})
  # stb's implementation is not ours to keep warning-free.
  set_source_files_properties(${TURNROLL_ROOT}/tests/game/catalogue_test.cpp
                              PROPERTIES COMPILE_OPTIONS "-Wno-missing-field-initializers;-Wno-sign-compare")
endif()
