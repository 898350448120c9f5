// Windows-1250, the code page of typed characters: conversion from Unicode code points and
// UTF-8 text (SDL hands typed text over as UTF-8).
#pragma once

#include <cstdint>

namespace vexa::platform {

// The Unicode code point of Windows-1250 character c (0..255); 0 for the five unused codes.
std::uint32_t cp1250_to_unicode(int c);
// The Windows-1250 character of a code point, or 0 when the code page has none.
int unicode_to_cp1250(std::uint32_t code_point);
// Decodes the first character of NUL-terminated UTF-8 text; false for empty or malformed text.
bool utf8_first(const char* text, std::uint32_t& code_point);

}  // namespace vexa::platform
