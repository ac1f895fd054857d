/*
 * Strips double quotes from both ends of path text by repeating a pass that takes one quote from
 * each end, until a pass changes nothing.
 */
#include "app/path_cleanup.h"

namespace ruz::app {

QString DropEnclosingQuoteOnce(const QString& text) {
  QString result = text;
  if (result.startsWith(u'"')) result.remove(0, 1);
  if (result.endsWith(u'"')) result.chop(1);
  return result;
}

QString CleanPathText(const QString& text) {
  QString current = text;
  for (QString next = DropEnclosingQuoteOnce(current); next != current;
       next = DropEnclosingQuoteOnce(current)) {
    current = next;
  }
  return current;
}

}  // namespace ruz::app
