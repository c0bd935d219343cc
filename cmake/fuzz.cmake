# Fuzz harnesses (tests/fuzz/): one per reader of outside input. Each is a
# libFuzzer target; the ctest "fuzz.<name>" (label "fuzz") replays its seed
# corpus and every input that ever crashed it (tests/fuzz/crashes/<name>/).
# With TURNROLL_FUZZ (the "fuzz" preset, clang) they link libFuzzer and can
# fuzz; otherwise a small replay main stands in, so any compiler builds them.
option(TURNROLL_FUZZ "Link the fuzz harnesses with libFuzzer (clang)" OFF)
if(NOT TURNROLL_TESTS)
  return()
endif()

if(TURNROLL_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
  check_cxx_source_compiles("#include <cstddef>\n#include <cstdint>\nextern \"C\" int \
LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }" TURNROLL_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT TURNROLL_HAVE_LIBFUZZER)
    message(FATAL_ERROR "TURNROLL_FUZZ needs clang with libFuzzer (the fuzz preset): "
                        "tools/install-deps.sh clang libclang-rt-14-dev")
  endif()
endif()

# The harnesses are programs of their own; keep them out of the test binary.
get_target_property(_test_sources turnroll-tests SOURCES)
list(FILTER _test_sources EXCLUDE REGEX "/tests/fuzz/")
set_property(TARGET turnroll-tests PROPERTY SOURCES ${_test_sources})

set(_fuzz_dir ${CMAKE_SOURCE_DIR}/tests/fuzz)
add_custom_target(turnroll-fuzzers)
# turnroll_fuzzer(NAME LIBRARIES...)
function(turnroll_fuzzer name)
  set(target turnroll-fuzz-${name})
  if(TURNROLL_FUZZ)
    add_executable(${target} ${_fuzz_dir}/${name}_fuzz.cpp)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set(replay -runs=0)
  else()
    add_executable(${target} ${_fuzz_dir}/${name}_fuzz.cpp ${_fuzz_dir}/replay_main.cpp)
    set(replay)
  endif()
  target_link_libraries(${target} PRIVATE ${ARGN})
  add_dependencies(turnroll-fuzzers ${target})
  set(inputs ${_fuzz_dir}/corpus/${name})
  if(EXISTS ${_fuzz_dir}/crashes/${name})
    list(APPEND inputs ${_fuzz_dir}/crashes/${name})
  endif()
  add_test(NAME fuzz.${name} COMMAND ${target} ${replay} ${inputs})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

turnroll_fuzzer(store turnroll_game)
turnroll_fuzzer(snapshot turnroll_engine)
turnroll_fuzzer(script turnroll_host)
turnroll_fuzzer(localization turnroll_engine)
turnroll_fuzzer(services turnroll_engine)
turnroll_fuzzer(replay turnroll_game)
turnroll_fuzzer(options turnroll_sim turnroll_desktop_core)
