#pragma once
// A display that goes away under the running program (the X server ended or its connection
// broke) cannot be drawn to again, nor does it send any more input: the program keeps what its
// normal end keeps and ends at once with exit code 1, instead of waiting for a display that
// will never answer.

namespace plat {

// `keep` is called once when the display is lost: it saves what the program's end saves and
// logs why (it must not draw or touch the window). The program then ends with exit code 1,
// also while no handler is set (null). Only the X11 video driver reports a lost display.
using DisplayLossFn = void (*)();
void SetDisplayLossHandler(DisplayLossFn keep);

}  // namespace plat
