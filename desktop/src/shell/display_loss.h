#pragma once

// What happens when the connection to the display is lost: nothing of the window system can run
// again, so the program ends from where the loss was found, on whichever thread that is.
namespace korrin::shell {

// After the display has been opened: `end` runs when its connection is lost, and must end the
// program; the program ends with status 1 should it return.
void on_display_loss(void (*end)());

}  // namespace korrin::shell
