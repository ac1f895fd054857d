#include "app/anchor_layout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>
#include <cmath>

namespace ruz::app {
namespace {

// Start and length of a control along one direction, given its design values scaled, the
// container's scaled design length and its actual length.
std::pair<int, int> Span(int start, int length, bool nearAnchor, bool farAnchor, int designTotal,
                         int actualTotal) {
  const int growth = actualTotal - designTotal;
  if (nearAnchor && farAnchor) return {start, std::max(0, length + growth)};
  if (farAnchor) return {start + growth, length};
  if (nearAnchor) return {start, length};
  return {start + growth / 2, length};
}

}  // namespace

int DesignScale::X(int designPixels) const {
  return static_cast<int>(std::lround(designPixels * x));
}
int DesignScale::Y(int designPixels) const {
  return static_cast<int>(std::lround(designPixels * y));
}

QRect DesignScale::Apply(const QRect& design) const {
  // Scale the edges, not the sizes, so that neighbouring controls stay exactly adjacent.
  const int left = X(design.x());
  const int top = Y(design.y());
  return QRect(left, top, X(design.x() + design.width()) - left,
               Y(design.y() + design.height()) - top);
}

QSize DesignScale::Apply(const QSize& design) const {
  return QSize(X(design.width()), Y(design.height()));
}

AnchorLayout::AnchorLayout(QWidget* container, QSize designSize, const DesignScale* scale)
    : QLayout(container), designSize_(designSize), scale_(scale) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

AnchorLayout::~AnchorLayout() {
  for (const Entry& entry : entries_) delete entry.item;
}

void AnchorLayout::Place(QWidget* widget, QRect design, Anchors anchors) {
  addChildWidget(widget);
  entries_.append({new QWidgetItem(widget), design, anchors});
  invalidate();
}

DesignScale AnchorLayout::NeededScale() const {
  DesignScale needed;
  for (const Entry& entry : entries_) {
    if (entry.design.isEmpty()) continue;
    const QSize hint = entry.item->widget()->sizeHint();
    if (!hint.isValid()) continue;
    needed.x = std::max(needed.x, double(hint.width()) / entry.design.width());
    needed.y = std::max(needed.y, double(hint.height()) / entry.design.height());
  }
  return needed;
}

void AnchorLayout::addItem(QLayoutItem* item) {
  entries_.append({item, QRect(), kTopLeft});
}

QLayoutItem* AnchorLayout::itemAt(int index) const {
  return index >= 0 && index < entries_.size() ? entries_.at(index).item : nullptr;
}

QLayoutItem* AnchorLayout::takeAt(int index) {
  if (index < 0 || index >= entries_.size()) return nullptr;
  return entries_.takeAt(index).item;
}

int AnchorLayout::count() const {
  return int(entries_.size());
}

QSize AnchorLayout::sizeHint() const {
  return scale_->Apply(designSize_);
}

QSize AnchorLayout::minimumSize() const {
  return QSize(0, 0);
}

QRect AnchorLayout::Geometry(const Entry& entry, QSize actual) const {
  const QRect scaled = scale_->Apply(entry.design);
  const QSize size = entry.design.isEmpty() ? entry.item->sizeHint() : scaled.size();
  const QSize designTotal = scale_->Apply(designSize_);
  const auto [x, width] =
      Span(scaled.x(), size.width(), entry.anchors.testFlag(Anchor::Left),
           entry.anchors.testFlag(Anchor::Right), designTotal.width(), actual.width());
  const auto [y, height] =
      Span(scaled.y(), size.height(), entry.anchors.testFlag(Anchor::Top),
           entry.anchors.testFlag(Anchor::Bottom), designTotal.height(), actual.height());
  return QRect(x, y, width, height);
}

void AnchorLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  // Positions count from the container's corner, not from inside whatever frame it draws.
  const QSize actual = parentWidget() != nullptr ? parentWidget()->size() : rect.size();
  // Straight to the widget: the design size wins over the widget's size policy (a progress bar
  // or a line edit would otherwise keep its natural height).
  for (const Entry& entry : entries_) {
    if (QWidget* widget = entry.item->widget()) {
      widget->setGeometry(Geometry(entry, actual));
    } else {
      entry.item->setGeometry(Geometry(entry, actual));
    }
  }
}

}  // namespace ruz::app
