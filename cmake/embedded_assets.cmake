# The text assets compiled into the game (its terms and its build settings),
# as one generated source. The native build and the web build, a CMake
# project of its own that sets TURNROLL_ROOT, both include this.
include_guard(GLOBAL)
if(NOT TURNROLL_ROOT)
  set(TURNROLL_ROOT ${CMAKE_SOURCE_DIR})
endif()
set(turnroll_embedded_assets ${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp)
set(turnroll_asset_files ${TURNROLL_ROOT}/assets/i18n/terms.csv ${TURNROLL_ROOT}/game/scene/build_settings.json)
set(turnroll_asset_list "kTermsCsv=${TURNROLL_ROOT}/assets/i18n/terms.csv")
set(turnroll_table_list "kBuildSettings=${TURNROLL_ROOT}/game/scene/build_settings.json")
string(REPLACE ";" "|" turnroll_asset_arg "${turnroll_asset_list}")
string(REPLACE ";" "|" turnroll_table_arg "${turnroll_table_list}")
add_custom_command(
  OUTPUT ${turnroll_embedded_assets}
  COMMAND ${CMAKE_COMMAND} -DOUT=${turnroll_embedded_assets} "-DASSETS=${turnroll_asset_arg}"
          "-DTABLES=${turnroll_table_arg}" -P ${TURNROLL_ROOT}/tools/embed_assets.cmake
  DEPENDS ${TURNROLL_ROOT}/tools/embed_assets.cmake ${turnroll_asset_files}
  COMMENT "Embedding text assets"
  VERBATIM)
