#pragma once

#include <QFont>

namespace ruz::app {

// Makes Tahoma available to the program when the system has a copy that fontconfig does not
// list (Debian's fonts-wine installs one outside the font path). Call once, after the
// application object exists.
void RegisterTahoma();

// The window's font: Tahoma 8 points, or the nearest metric-alike sans serif face installed.
QFont WindowFont();

// The window's font at another size (given in pixels at 96 dpi, as the layout is drawn) and
// weight, for the few captions that stand out.
QFont WindowFont(int pixelsAt96Dpi, bool bold);

}  // namespace ruz::app
