#pragma once

class QCoreApplication;

namespace ruz::app {

// Puts the program's language in place, once the application object exists and before any
// text is shown (the command line's help included): Qt's own texts (buttons and columns of
// the file dialogs, context menus, the help of the command line) in Brazilian Portuguese, the
// language of the whole program, with the few texts Qt's translation lacks; and, when the
// system has no regional settings (the C/POSIX locale), Brazilian Portuguese as the default
// locale of dates and numbers shown by Qt's widgets.
void InstalarIdioma(QCoreApplication& app);

}  // namespace ruz::app
