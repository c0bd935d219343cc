# The browser build's test: tools/web/build.sh compiles the game with
# Emscripten (apps/turnroll-web is a CMake entry of its own, never read by
# this build) into build/web/, and headless Chromium plays it. ./test.sh
# installs Emscripten and Chromium before ctest runs.
if(TURNROLL_TESTS)
  add_test(NAME web.browser
           COMMAND sh -c "tools/web/build.sh && tools/web/browser-test.sh"
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(web.browser PROPERTIES LABELS web TIMEOUT 2700)
  # The site's server on hostile paths; a second's work, so not labelled web.
  add_test(NAME web.serve_answers_hostile_paths
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/serve_test.py)
  set_tests_properties(web.serve_answers_hostile_paths PROPERTIES TIMEOUT 60)
endif()
