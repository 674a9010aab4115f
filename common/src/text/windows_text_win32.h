#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "text/utf16.h"

// Helpers of the _win32 files: wide texts and handles kept in the `int` members that the shared
// headers declare.
namespace common::win32 {

inline std::wstring wide(std::string_view text) {
  std::u16string units = utf16::from_utf8(text);
  return std::wstring(units.begin(), units.end());
}

inline std::string narrow(std::wstring_view text) {
  return utf16::to_utf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// 64-bit Windows keeps handle values within 32 bits so that they can be shared with 32-bit
// processes; truncating and sign-extending them is documented to be safe.
inline int handle_to_int(HANDLE handle) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}

inline HANDLE int_to_handle(int value) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value));
}

// -1 stands for no handle in those members, as it does for a descriptor.
inline bool is_handle(int value) {
  return value != -1 && value != 0;
}

}  // namespace common::win32
