# Writes a C++ file holding text assets as string literals, so every build
# (desktop, browser, headless) carries them without a file system.
# -DOUT=file.cpp -DASSETS="name=path|name=path"
string(REPLACE "|" ";" ASSETS "${ASSETS}")
set(body "// Generated from the files named below; edit those, not this.\n")
string(APPEND body "namespace game::assets {\n")
foreach(pair ${ASSETS})
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  file(READ "${path}" content)
  string(APPEND body "// ${path}\nextern const char* const ${name} = R\"asset(${content})asset\";\n")
endforeach()
string(APPEND body "}  // namespace game::assets\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
