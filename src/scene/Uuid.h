// Random version-4 UUID texts that identify documents.
#pragma once

#include <string>  // std::string

// A new random version-4 UUID, 36 lower-case characters ("xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx").
// The process-wide generator is seeded once on first use; draws are serialised by its own mutex,
// so any thread may call this.
std::string makeUuid();
