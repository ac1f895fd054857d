#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace ruz::app {

// A captioned group of radio buttons laid out in columns, read and set by the index of the
// selected item (-1 when none).
class RadioGroup final : public QGroupBox {
  Q_OBJECT

 public:
  // The buttons are named after the group: "rgTipo_0", "rgTipo_1".
  RadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
             QWidget* parent);

  int ItemIndex() const;
  void SetItemIndex(int index);

 signals:
  void ItemIndexChanged(int index);

 private:
  QButtonGroup* buttons_;
};

}  // namespace ruz::app
