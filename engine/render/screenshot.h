#pragma once
// Screenshots: the picture the window shows, saved as a numbered PNG file ("vek00.png" to
// "vek99.png", the first free number) in the user's desktop folder.
#include "engine/core/types.h"

namespace vek {

// Takes one screenshot. False when none was written (the folder holds all 100 names, the
// frame could not be read, or the file could not be written); each failure is logged.
bool shot();

// How a screenshot reaches the picture. The window's buffers hold it only between a frame's
// drawing and its presentation; a double-buffered window keeps nothing readable after that.
// `draw` makes sure a drawn, not yet presented picture is there: it reports true at once
// inside such a frame, else draws the present picture (setting *drawn) or reports false when
// it cannot. `show` then presents what `draw` drew, so the window shows what the file holds.
// Set by the application; without them the buffers are read as they are.
using ShotDrawFn = bool (*)(bool* drawn);
using ShotShowFn = void (*)();
void SetShotFrame(ShotDrawFn draw, ShotShowFn show);

}  // namespace vek
