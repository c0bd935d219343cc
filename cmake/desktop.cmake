# The desktop front end: GLES3 renderer, GLFW window, OpenAL sound and the
# turnroll binary, plus their tests. Built only when its packages are there
# (tools/deps/desktop.txt); the pure parts and their tests always build.

# tests/desktop has its own test binary; keep its sources out of the main one.
if(TARGET turnroll-tests)
  get_target_property(_main_test_sources turnroll-tests SOURCES)
  list(FILTER _main_test_sources EXCLUDE REGEX "/tests/desktop/")
  set_property(TARGET turnroll-tests PROPERTY SOURCES ${_main_test_sources})
endif()

# Input mapping, window sizing, frame pacing and the command line: no window system, so
# tests link them.
add_library(turnroll_desktop_core STATIC
  ${CMAKE_SOURCE_DIR}/backends/desktop/input_state.cpp
  ${CMAKE_SOURCE_DIR}/backends/desktop/tap_sources.cpp
  ${CMAKE_SOURCE_DIR}/backends/desktop/window_size.cpp
  ${CMAKE_SOURCE_DIR}/backends/desktop/share_sheet.cpp
  ${CMAKE_SOURCE_DIR}/apps/turnroll/frame_stats.cpp
  ${CMAKE_SOURCE_DIR}/apps/turnroll/options.cpp)
target_link_libraries(turnroll_desktop_core PUBLIC turnroll_host)

if(TURNROLL_TESTS)
  file(GLOB desktop_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/desktop/*.cpp)
  add_executable(turnroll-desktop-tests ${desktop_test_sources}
                                        ${CMAKE_SOURCE_DIR}/tests/desktop/frames/contrast.cpp)
  target_link_libraries(turnroll-desktop-tests PRIVATE turnroll_desktop_core turnroll_sim
                        GTest::gtest_main)
  gtest_discover_tests(turnroll-desktop-tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS desktop)
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(TURNROLL_GLFW IMPORTED_TARGET glfw3)
  pkg_check_modules(TURNROLL_GLES IMPORTED_TARGET glesv2)
  pkg_check_modules(TURNROLL_EGL IMPORTED_TARGET egl)
  pkg_check_modules(TURNROLL_OPENAL IMPORTED_TARGET openal)
endif()
find_path(TURNROLL_STB_DIR stb/stb_truetype.h)
if(NOT TURNROLL_GLFW_FOUND OR NOT TURNROLL_GLES_FOUND OR NOT TURNROLL_EGL_FOUND
   OR NOT TURNROLL_OPENAL_FOUND OR NOT TURNROLL_STB_DIR)
  message(STATUS "Desktop game not built: glfw3, glesv2, egl, openal or stb is missing "
                 "(tools/install-deps.sh installs them)")
  return()
endif()

file(GLOB gl_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/backends/gl/*.cpp)
add_library(turnroll_gl STATIC ${gl_sources})
target_include_directories(turnroll_gl PUBLIC ${CMAKE_SOURCE_DIR} ${TURNROLL_STB_DIR})
target_link_libraries(turnroll_gl PUBLIC turnroll_engine PkgConfig::TURNROLL_GLES)
# stb's implementations are not ours to keep warning-free.
set_source_files_properties(${CMAKE_SOURCE_DIR}/backends/gl/font_atlas.cpp
                            ${CMAKE_SOURCE_DIR}/backends/gl/frame_capture.cpp
                            ${CMAKE_SOURCE_DIR}/backends/gl/textures.cpp
                            PROPERTIES COMPILE_OPTIONS "-Wno-missing-field-initializers;-Wno-sign-compare")

# The real address opener lives here, out of every test binary's reach.
find_package(Threads REQUIRED)
add_library(turnroll_desktop STATIC ${CMAKE_SOURCE_DIR}/backends/desktop/window.cpp
                                    ${CMAKE_SOURCE_DIR}/backends/desktop/compiler_warmup.cpp
                                    ${CMAKE_SOURCE_DIR}/backends/desktop/openal_audio.cpp
                                    ${CMAKE_SOURCE_DIR}/backends/desktop/url_opener.cpp)
target_link_libraries(turnroll_desktop PUBLIC turnroll_desktop_core PkgConfig::TURNROLL_GLFW
                      PkgConfig::TURNROLL_GLES PkgConfig::TURNROLL_EGL PkgConfig::TURNROLL_OPENAL
                      Threads::Threads)

if(TURNROLL_TESTS)
  # The renderer against a real GL context; needs a display (Xvfb).
  file(GLOB gl_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/desktop/gl/*.cpp)
  add_executable(turnroll-gl-tests ${gl_test_sources})
  target_link_libraries(turnroll-gl-tests PRIVATE turnroll_gl turnroll_desktop GTest::gtest_main)
  gtest_discover_tests(turnroll-gl-tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS desktop)
endif()

file(GLOB turnroll_app_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/turnroll/*.cpp)
list(FILTER turnroll_app_sources EXCLUDE REGEX "/(frame_stats|options|render_setup)\\.cpp$")
# The renderer's set-up, shared with the tools that render the game's frames.
add_library(turnroll_render_setup STATIC ${CMAKE_SOURCE_DIR}/apps/turnroll/render_setup.cpp)
target_link_libraries(turnroll_render_setup PUBLIC turnroll_gl turnroll_host)
add_executable(turnroll ${turnroll_app_sources})
target_link_libraries(turnroll PRIVATE turnroll_host turnroll_gl turnroll_desktop turnroll_render_setup)
# The images it draws (cmake/textures.cmake), also when it is built alone.
add_dependencies(turnroll turnroll_textures)

# Fonts: the glyphs the game can show, baked at build time from Debian's
# fonts into distance-field atlases (tools/font_atlas). Latin in a display
# and a UI face; Cyrillic in the same two faces, Chinese and Japanese each in
# files of their own that only their language needs; the icons the UI names.
set(TURNROLL_DISPLAY_FONT /usr/share/fonts/opentype/inter/InterDisplay-ExtraBold.otf)
set(TURNROLL_UI_FONT /usr/share/fonts/opentype/inter/Inter-Bold.otf)
set(TURNROLL_CJK_FONT /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc)
set(TURNROLL_ICON_FONT
    /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf)
set(font_dir ${CMAKE_BINARY_DIR}/assets/fonts)
add_executable(turnroll-bake-font-atlas ${CMAKE_SOURCE_DIR}/tools/font_atlas/bake_font_atlas.cpp
                                        ${CMAKE_SOURCE_DIR}/backends/gl/glyph_field.cpp)
target_include_directories(turnroll-bake-font-atlas PRIVATE ${CMAKE_SOURCE_DIR} ${TURNROLL_STB_DIR})
find_path(TURNROLL_ZOPFLI_INCLUDE zopfli/zopfli.h REQUIRED)
find_library(TURNROLL_ZOPFLI_LIBRARY zopfli REQUIRED)
target_include_directories(turnroll-bake-font-atlas PRIVATE ${TURNROLL_ZOPFLI_INCLUDE})
target_link_libraries(turnroll-bake-font-atlas PRIVATE ${TURNROLL_ZOPFLI_LIBRARY})
target_compile_options(turnroll-bake-font-atlas PRIVATE -Wno-missing-field-initializers
                       -Wno-sign-compare -Wno-unused-function)
set(terms ${CMAKE_SOURCE_DIR}/assets/i18n/terms.csv)
# ASCII, dashes, quotes, the ellipsis and the multiplication sign, and
# every other Latin character of the texts; the whole Russian alphabet and
# every other Cyrillic one of the texts.
set(latin_ranges 20-7E,AB,BB,D7,2013-2014,2018-201E,2026)
set(cyrillic_ranges 410-44F,401,451)
set(font_outputs)
# bake(OUTPUT FONT FACE ARGS...)
function(turnroll_bake output font face)
  if(NOT EXISTS ${font})
    message(STATUS "Font ${font} missing (tools/install-deps.sh installs it); "
                   "${output} not baked, the game falls back on system fonts")
    return()
  endif()
  add_custom_command(
    OUTPUT ${font_dir}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${font_dir}
    COMMAND turnroll-bake-font-atlas ${font_dir}/${output} ${font} ${face} ${ARGN}
    DEPENDS turnroll-bake-font-atlas ${font} ${terms} ${CMAKE_SOURCE_DIR}/assets/i18n/subset-zh.txt
            ${CMAKE_SOURCE_DIR}/engine/ui/icons.h
    COMMENT "Baking ${output}")
  set(font_outputs ${font_outputs} ${font_dir}/${output} PARENT_SCOPE)
endfunction()
turnroll_bake(turnroll-display.atlas ${TURNROLL_DISPLAY_FONT} 0 --ranges ${latin_ranges}
              --latin-text ${terms})
turnroll_bake(turnroll-ui.atlas ${TURNROLL_UI_FONT} 0 --ranges ${latin_ranges} --latin-text ${terms})
turnroll_bake(turnroll-cyrillic-display.atlas ${TURNROLL_DISPLAY_FONT} 0 --ranges ${cyrillic_ranges}
              --cyrillic-text ${terms})
turnroll_bake(turnroll-cyrillic-ui.atlas ${TURNROLL_UI_FONT} 0 --ranges ${cyrillic_ranges}
              --cyrillic-text ${terms})
turnroll_bake(turnroll-icons.atlas ${TURNROLL_ICON_FONT} 0 --icons)
# Every Chinese and Japanese character the texts use (and a few Chinese
# extras); their digits and Latin come from the UI face, as in every other
# language, and their em is the UI face's. The collection's faces: 0
# Japanese, 2 Simplified Chinese.
set(cjk_args --cjk-text ${terms} --cjk-text
             ${CMAKE_SOURCE_DIR}/assets/i18n/subset-zh.txt --em-of ${TURNROLL_UI_FONT})
turnroll_bake(turnroll-cjk-zh.atlas ${TURNROLL_CJK_FONT} 2 ${cjk_args})
turnroll_bake(turnroll-cjk-ja.atlas ${TURNROLL_CJK_FONT} 0 ${cjk_args})
if(font_outputs)
  add_custom_target(turnroll_fonts ALL DEPENDS ${font_outputs})
  add_dependencies(turnroll turnroll_fonts)
  if(TURNROLL_TESTS)
    add_dependencies(turnroll-gl-tests turnroll_fonts)
  endif()
endif()
if(TURNROLL_TESTS)
  target_compile_definitions(turnroll-gl-tests PRIVATE TURNROLL_BAKED_FONTS="${font_dir}")
endif()

if(TURNROLL_BENCH)
  add_executable(turnroll-render-bench ${CMAKE_SOURCE_DIR}/bench/render/render_bench.cpp)
  target_link_libraries(turnroll-render-bench PRIVATE turnroll_sim turnroll_gl turnroll_desktop)
  if(font_outputs)
    add_dependencies(turnroll-render-bench turnroll_fonts)
  endif()
  # The least GLFW + GLES 3 program for the same start-up and frames.
  add_executable(turnroll-baseline-gl ${CMAKE_SOURCE_DIR}/bench/baselines/gl/baseline_gl.cpp)
  target_include_directories(turnroll-baseline-gl PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(turnroll-baseline-gl PRIVATE PkgConfig::TURNROLL_GLFW PkgConfig::TURNROLL_GLES)
endif()

if(TURNROLL_TESTS)
  add_executable(turnroll-screenshot-check ${CMAKE_SOURCE_DIR}/tests/desktop/tools/screenshot_check.cpp)
  target_include_directories(turnroll-screenshot-check PRIVATE ${TURNROLL_STB_DIR})
  target_compile_options(turnroll-screenshot-check PRIVATE -Wno-missing-field-initializers)
  # Needs a display: ./test.sh runs ctest under xvfb-run; without one it is skipped.
  add_test(NAME desktop.smoke_screenshots
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/desktop/smoke.sh $<TARGET_FILE:turnroll>
                   $<TARGET_FILE:turnroll-screenshot-check> ${CMAKE_SOURCE_DIR}/tests/desktop
                   ${CMAKE_BINARY_DIR}/desktop-smoke)
  set_tests_properties(desktop.smoke_screenshots PROPERTIES LABELS desktop SKIP_RETURN_CODE 77
                       TIMEOUT 120)
  add_test(NAME desktop.share_keeps_a_picture
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/desktop/share.sh $<TARGET_FILE:turnroll>
                   ${CMAKE_SOURCE_DIR}/tests/desktop ${CMAKE_BINARY_DIR}/desktop-share)
  set_tests_properties(desktop.share_keeps_a_picture PROPERTIES LABELS desktop SKIP_RETURN_CODE 77
                       TIMEOUT 120)
  # The real game's frames, rendered off screen in its states, sizes and
  # languages: the contrast table and the screenshots (tools/screenshots.sh).
  file(GLOB frames_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/desktop/frames/*.cpp)
  add_executable(turnroll-frames ${frames_sources})
  target_link_libraries(turnroll-frames PRIVATE turnroll_sim turnroll_render_setup turnroll_desktop)
  target_compile_options(turnroll-frames PRIVATE -Wno-missing-field-initializers)
  add_dependencies(turnroll-frames turnroll_textures)
  if(font_outputs)
    add_dependencies(turnroll-frames turnroll_fonts)
  endif()
  # Needs a display for its GL context; without one it is skipped.
  add_test(NAME desktop.contrast_on_rendered_frames COMMAND $<TARGET_FILE:turnroll-frames> --check)
  set_tests_properties(desktop.contrast_on_rendered_frames PROPERTIES LABELS desktop
                       SKIP_RETURN_CODE 77 TIMEOUT 600)
  # The window's opening size on virtual screens of several sizes and scales.
  find_package(X11 QUIET)
  if(X11_FOUND)
    add_executable(turnroll-set-dpi ${CMAKE_SOURCE_DIR}/tests/desktop/tools/set_dpi.cpp)
    target_link_libraries(turnroll-set-dpi PRIVATE X11::X11)
    add_test(NAME desktop.window_fits_the_screen
             COMMAND sh ${CMAKE_SOURCE_DIR}/tests/desktop/window_fit.sh $<TARGET_FILE:turnroll>
                     $<TARGET_FILE:turnroll-set-dpi> ${CMAKE_BINARY_DIR}/desktop-window)
    set_tests_properties(desktop.window_fits_the_screen PROPERTIES LABELS desktop
                         SKIP_RETURN_CODE 77 TIMEOUT 120)
  else()
    message(STATUS "desktop.window_fits_the_screen not built: libx11-dev is missing")
  endif()
  add_test(NAME desktop.quiet_without_sound
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/desktop/quiet_audio.sh $<TARGET_FILE:turnroll>)
  set_tests_properties(desktop.quiet_without_sound PROPERTIES LABELS desktop SKIP_RETURN_CODE 77
                       TIMEOUT 60)
  # What bench/compare.d/20-render.sh times the launch by.
  add_test(NAME desktop.first_frame_prints_its_time
           COMMAND sh -c "test -n \"$DISPLAY\" || exit 77; \"$0\" --first-frame --store \"$1\" \
                          | grep -q '^first frame at [0-9]*\\.[0-9]*$'"
                   $<TARGET_FILE:turnroll> ${CMAKE_BINARY_DIR}/desktop-first-frame)
  set_tests_properties(desktop.first_frame_prints_its_time PROPERTIES LABELS desktop
                       SKIP_RETURN_CODE 77 TIMEOUT 60)
  add_test(NAME desktop.no_display_exits_2
           COMMAND sh -c "env -u DISPLAY -u WAYLAND_DISPLAY \"$0\" 2>&1 | grep -q display; \
                          env -u DISPLAY -u WAYLAND_DISPLAY \"$0\" 2>/dev/null; test $? -eq 2"
                   $<TARGET_FILE:turnroll>)
  set_tests_properties(desktop.no_display_exits_2 PROPERTIES LABELS desktop)
endif()
