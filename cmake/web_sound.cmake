# The web's sound, played by the page: the device's logic
# (backends/web/page_sound.cpp) is tested in the unit-test binary; the page's
# player (web/sound.js) under node, on a Web Audio of the test's making; and
# the two together, the device built with Emscripten posting to the player
# (tests/web/sound_cross.sh, skipped without Emscripten).
if(NOT TURNROLL_TESTS)
  return()
endif()
# Deferred to the end of the configure step: web_cipher.cmake takes
# tests/web/ out of the unit-test binary for its own program.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL target_sources turnroll-tests PRIVATE
               ${CMAKE_SOURCE_DIR}/tests/web/page_sound_test.cpp
               ${CMAKE_SOURCE_DIR}/backends/web/page_sound.cpp)
find_program(TURNROLL_NODE node)
if(TURNROLL_NODE)
  add_test(NAME web.sound_page_player COMMAND ${TURNROLL_NODE} --test
                                              ${CMAKE_SOURCE_DIR}/tests/web/sound_test.mjs)
  set_tests_properties(web.sound_page_player PROPERTIES TIMEOUT 60)
endif()
add_test(NAME web.sound_from_the_game_to_the_page
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/web/sound_cross.sh ${CMAKE_BINARY_DIR}/sound-cross)
set_tests_properties(web.sound_from_the_game_to_the_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
