/*
 * Wraps a QGroupBox whose radio buttons share one exclusive QButtonGroup, with each button's id in
 * the group equal to its item index.
 */
#include "app/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace ruz::app {

RadioGroup::RadioGroup(const QString& name, const QString& caption, const QStringList& items,
                       int columns, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
  setObjectName(name);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setHorizontalSpacing(8);
  layout->setVerticalSpacing(0);
  // Rows per column are rounded up: 5 items in 2 columns give 3 rows, placed at (0,0), (1,0),
  // (2,0), (0,1) and (1,1).
  const int rows = (int(items.size()) + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items.at(i), this);
    button->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
    buttons_->addButton(button, i);
    // Filled down the first column, then the next, like a radio group's columns.
    layout->addWidget(button, i % rows, i / rows);
  }
  connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    // Only the newly checked button reports, so one change of selection emits once and not also
    // for the button unchecked.
    if (checked) emit ItemIndexChanged(id);
  });
}

int RadioGroup::ItemIndex() const {
  return buttons_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
  // An index with no button, such as -1, leaves the selection as it was.
  if (QAbstractButton* button = buttons_->button(index)) button->setChecked(true);
}

}  // namespace ruz::app
