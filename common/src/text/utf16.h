#pragma once

#include <optional>
#include <string>
#include <string_view>

// Conversions between UTF-8 and the UTF-16 of Windows names and texts.
namespace common::utf16 {

// UTF-16 for a UTF-8 text; every ill-formed sequence becomes U+FFFD.
std::u16string from_utf8(std::string_view text);

// UTF-8 for a UTF-16 text; every unpaired surrogate becomes U+FFFD.
std::string to_utf8(std::u16string_view text);

// UTF-8 for a UTF-16 text, nothing when it holds an unpaired surrogate.
std::optional<std::string> to_utf8_strict(std::u16string_view text);

// Like to_utf8, but an unpaired surrogate keeps its own three-byte form (as WTF-8 writes it), which
// UTF-8 checks reject: a caller can still tell that the text was not valid Unicode.
std::string to_wtf8(std::u16string_view text);

}  // namespace common::utf16
