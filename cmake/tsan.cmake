# The main-thread dispatcher is the one piece of the game that other threads
# may call, so its tests run once more under ThreadSanitizer (ctest label
# "tsan"). Only the dispatcher and its tests are built with the sanitizer;
# the engine they drive runs on the test's own thread and is linked as the
# main build made it, which keeps this to two files' worth of build time.
# A build with other sanitizers (cannot be mixed with this one) leaves it out.
if(TURNROLL_TESTS AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=thread)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=thread)
  check_cxx_source_compiles("int main() { return 0; }" TURNROLL_HAVE_TSAN)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(TURNROLL_HAVE_TSAN)
    add_executable(turnroll-dispatcher-tsan
                   ${CMAKE_SOURCE_DIR}/game/services/main_thread_dispatcher.cpp
                   ${CMAKE_SOURCE_DIR}/tests/game/main_thread_dispatcher_test.cpp)
    target_compile_options(turnroll-dispatcher-tsan PRIVATE -fsanitize=thread -g)
    target_link_options(turnroll-dispatcher-tsan PRIVATE -fsanitize=thread)
    target_link_libraries(turnroll-dispatcher-tsan PRIVATE turnroll_engine turnroll_headless
                                                           GTest::gtest_main)
    add_test(NAME dispatcher.tsan COMMAND turnroll-dispatcher-tsan)
    set_tests_properties(dispatcher.tsan PROPERTIES LABELS tsan TIMEOUT 300
                         ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
  else()
    message(STATUS "ThreadSanitizer not available: the dispatcher's tsan test is left out")
  endif()
endif()
