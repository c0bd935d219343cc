// The one libsodium name the shared storage code uses, for the web build:
// there libsodium is the page's JavaScript library, reached through
// backends/web/web_seal.cpp, and this header stands in for the C one.
#pragma once

#include <cstddef>

extern "C" void sodium_memzero(void* pnt, std::size_t len);
