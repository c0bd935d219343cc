# The unit, game and desktop tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer: the ctest "sanitizers.asan" (label "asan")
# builds them with the "debug" preset into build-debug/ and runs them there
# (tests/sanitizers/asan.sh). Only a build without sanitizers registers it;
# the sanitized build names what that test builds.
if(NOT TURNROLL_TESTS)
  return()
endif()
get_target_property(_test_sources turnroll-tests SOURCES)
list(FILTER _test_sources EXCLUDE REGEX "/tests/sanitizers/")
set_property(TARGET turnroll-tests PROPERTY SOURCES ${_test_sources})
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  foreach(target turnroll-gl-tests turnroll)
    if(TARGET ${target})
      target_sources(${target}
                     PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizers/keep_libraries_loaded.cpp)
    endif()
  endforeach()
  # The test programs, the game and what its shell tests need beside it.
  add_custom_target(turnroll-asan-tests)
  foreach(target turnroll-tests turnroll-desktop-tests turnroll-gl-tests turnroll-sim
                 turnroll-fuzzers turnroll turnroll_textures turnroll-screenshot-check
                 turnroll-set-dpi)
    if(TARGET ${target})
      add_dependencies(turnroll-asan-tests ${target})
    endif()
  endforeach()
  return()
endif()
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=address,undefined")
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=address,undefined)
check_cxx_source_compiles("int main() { return 0; }" TURNROLL_HAVE_ASAN)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT TURNROLL_HAVE_ASAN)
  message(STATUS "AddressSanitizer not available: the asan test is left out")
  return()
endif()
add_test(NAME sanitizers.asan COMMAND sh ${CMAKE_SOURCE_DIR}/tests/sanitizers/asan.sh)
set_tests_properties(sanitizers.asan PROPERTIES LABELS asan TIMEOUT 2400)
