// toml++ for code built without exceptions. The installed library is compiled with
// exceptions, so it exports only the exception flavour of its parse functions; the
// header-only form defines the non-throwing flavour inline, in its own ABI namespace,
// so it cannot clash with the library. Include this instead of <toml++/toml.h>.
#pragma once

#undef TOML_SHARED_LIB
#define TOML_SHARED_LIB 0
#undef TOML_HEADER_ONLY
#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>
