# Writes a C++ file holding text assets, so every build (desktop, browser,
# headless) carries them without a file system.
# -DOUT=file.cpp -DASSETS="name=path|name=path" [-DTABLES="name=path|..."]
# ASSETS become string literals. TABLES are JSON objects of texts, read
# here, when the game is built, into tables of {name, value}: the game
# itself carries no JSON parser. Anything else in such a file (a number, a
# list, a nested object) fails the build with the file's name and the key.
string(REPLACE "|" ";" ASSETS "${ASSETS}")
string(REPLACE "|" ";" TABLES "${TABLES}")
set(body "// Generated from the files named below; edit those, not this.\n")
string(APPEND body "#include \"game/common/embedded_assets.h\"\n\n")
string(APPEND body "namespace game::assets {\n")
foreach(pair ${ASSETS})
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  file(READ "${path}" content)
  string(APPEND body "// ${path}\nextern const char* const ${name} = R\"asset(${content})asset\";\n")
endforeach()
foreach(pair ${TABLES})
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  file(READ "${path}" content)
  string(JSON type ERROR_VARIABLE problem TYPE "${content}")  # problem: not JSON at all
  if(problem OR NOT type STREQUAL "OBJECT")
    message(FATAL_ERROR "not a JSON object of texts: ${path}")
  endif()
  string(JSON count LENGTH "${content}")
  # One row more than the file has, so that an empty file still makes an array.
  set(rows "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON key MEMBER "${content}" ${i})
      string(JSON value_type TYPE "${content}" "${key}")
      if(NOT value_type STREQUAL "STRING")
        message(FATAL_ERROR "\"${key}\" is not a text (it is ${value_type}), in ${path}")
      endif()
      string(JSON value GET "${content}" "${key}")
      string(APPEND rows "    {R\"asset(${key})asset\", R\"asset(${value})asset\"},\n")
    endforeach()
  endif()
  string(APPEND body "// ${path}\nstatic const TextField ${name}Rows[] = {\n${rows}    {nullptr, nullptr}};\n")
  string(APPEND body "extern const std::span<const TextField> ${name}(${name}Rows, ${count});\n")
endforeach()
string(APPEND body "}  // namespace game::assets\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
