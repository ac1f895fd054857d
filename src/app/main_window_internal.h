#pragma once

#include <QSize>
#include <QString>
#include <filesystem>

// What the files of the main window share. Internal to the main window:
//   main_window.cpp           the wiring of its controls and shortcuts, its operations, what it
//                             remembers, and the handlers of its controls
//   main_window_layout.cpp    its controls and where they are placed
//   main_window_execucao.cpp  the reconciliation run
//   main_window_arquivos.cpp  the result files
namespace ruz::app::detail {

// The window's client area and the places of its controls at 96 dpi. At the minimum size every
// control still shows whole: the top band's left part and "Processar!" side by side, the bottom
// bar's six buttons in a row.
inline constexpr QSize kClientSize(1050, 570);
inline constexpr QSize kMinimumClientSize(900, 560);

// The path of a file name that a dialog or a field gave.
std::filesystem::path CaminhoDe(const QString& fileName);

}  // namespace ruz::app::detail
