#pragma once

// The character tests the interchange reader shares between reading values and walking the document.

#include <cstddef>

namespace XMLImportChars {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether the NUL-terminated text is exactly the literal (stops at the first difference, so it
// never reads past the end of a shorter text).
template <std::size_t N> bool Is(const char *text, const char (&literal)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (text[i] != literal[i])
      return false;
  return true;
}

} // namespace XMLImportChars
