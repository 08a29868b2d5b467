// Text taken from files into names, notes and titles: made valid UTF-8 on reading, so that a
// later save or copy (whose JSON writer refuses invalid UTF-8) cannot fail on it.
#pragma once

#include <cstddef>      // byte counts
#include <string>       // results
#include <string_view>  // file text

// Valid UTF-8 sequences are kept; every other byte is read as a Windows-1252 character (the
// five bytes that code page leaves undefined become U+FFFD).
std::string toValidUtf8(std::string_view text);

// The first `maxBytes` bytes of the text, shortened so that it does not end inside a UTF-8
// sequence that the text completes after the cut.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

// Whether `remaining` bytes can hold `count` items of at least `bytesPerItem` bytes each,
// computed without overflow.
bool countFitsIn(unsigned long long count, unsigned long long bytesPerItem, unsigned long long remaining);
