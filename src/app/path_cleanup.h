#pragma once

#include <QString>

namespace ruz::app {

// One pass of the path fields' clean-up: drops a leading double quote, then a trailing one.
QString DropEnclosingQuoteOnce(const QString& text);

// The text the clean-up settles on: passes repeated until neither end is a double quote, so
// every double quote at either end goes and the ones inside stay.
QString CleanPathText(const QString& text);

}  // namespace ruz::app
