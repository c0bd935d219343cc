# The store's seal across builds: tests/web/seal_peer.cpp seals and opens
# slots natively (libsodium) here; tests/web/cipher_cross.sh builds the same
# file with Emscripten on the browser's cipher and checks that each side opens
# what the other sealed and both refuse a tampered slot. Label "cipher";
# skipped without Emscripten or npm's packages.
if(TURNROLL_TESTS)
  # Its own program, not part of the unit-test binary.
  get_target_property(_unit_test_sources turnroll-tests SOURCES)
  list(FILTER _unit_test_sources EXCLUDE REGEX "/tests/web/")
  set_property(TARGET turnroll-tests PROPERTY SOURCES ${_unit_test_sources})

  add_executable(turnroll-seal-peer ${CMAKE_SOURCE_DIR}/tests/web/seal_peer.cpp)
  target_link_libraries(turnroll-seal-peer PRIVATE turnroll_engine)
  add_test(NAME cipher.native_and_web_open_each_others_slots
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/web/cipher_cross.sh $<TARGET_FILE:turnroll-seal-peer>
                   ${CMAKE_BINARY_DIR}/cipher-cross)
  set_tests_properties(cipher.native_and_web_open_each_others_slots
                       PROPERTIES LABELS cipher SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
