#pragma once

#include <string>
#include <string_view>

namespace css {

// Writes the shortest spelling of a CSS number ("+0.50" -> ".5", "010" -> "10"). Numbers with
// an exponent pass unchanged. With keep_fraction a number written with a fraction keeps one, so
// a <number> never turns into an <integer> ("1.0" stays a number: "1.0", "0.00" -> ".0").
void write_number(std::string_view number, bool keep_fraction, std::string& out);

// Writes a time (number and unit "s" or "ms", any case) in whichever unit spells it shorter:
// "200ms" -> ".2s", "1.5s" stays, "0.01s" -> "10ms". Keeps the unit as written on a tie.
void write_time(std::string_view number, std::string_view unit, std::string& out);

// Whether a number's value is zero (either sign).
bool is_zero(std::string_view number);

}  // namespace css
