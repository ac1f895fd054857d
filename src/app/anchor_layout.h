#pragma once

#include <QFlags>
#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

namespace ruz::app {

// How much the layout drawn at 96 dpi for Tahoma 8 is stretched so that every text fits the
// font actually in use. Never below 1.
struct DesignScale {
  double x = 1;
  double y = 1;

  int X(int designPixels) const;
  int Y(int designPixels) const;
  QRect Apply(const QRect& design) const;
  QSize Apply(const QSize& design) const;
};

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

inline constexpr Anchors kTopLeft = Anchors(Anchor::Left) | Anchor::Top;
inline constexpr Anchors kAllSides = kTopLeft | Anchor::Right | Anchor::Bottom;

// Places the widgets of one container at their design rectangles and keeps them anchored when
// the container is resized: a side anchored to the container's edge keeps its distance to that
// edge; a control anchored to neither side of a direction keeps its centre where it was,
// relative to the container's size. Positions are relative to the container's top-left corner,
// whatever frame it draws.
class AnchorLayout final : public QLayout {
 public:
  AnchorLayout(QWidget* container, QSize designSize, const DesignScale* scale);
  ~AnchorLayout() override;

  // `design` with an empty size means "at its natural size" (labels).
  void Place(QWidget* widget, QRect design, Anchors anchors = kTopLeft);

  // The scale that lets every placed widget with a design size show its whole text.
  DesignScale NeededScale() const;

  QSize designSize() const { return designSize_; }

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Entry {
    QLayoutItem* item;
    QRect design;
    Anchors anchors;
  };

  QRect Geometry(const Entry& entry, QSize actual) const;

  QSize designSize_;
  const DesignScale* scale_;
  QList<Entry> entries_;
};

}  // namespace ruz::app
