#pragma once

namespace korrin {

// Whether a character can be shown as itself inside a quoted value: not a control, format,
// separator (other than the space), private-use, surrogate, unassigned or combining character.
bool prints_as_itself(char32_t code);

}  // namespace korrin
