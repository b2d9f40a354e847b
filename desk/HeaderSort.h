#pragma once

#include <Qt>

// The direction a header click sorts in: ascending at first, reversed after every click, one
// direction for the whole header (not one per column).
class THeaderSort {
  public:
    // The direction for this click; the next click gets the other one.
    Qt::SortOrder click() {
        const Qt::SortOrder now = next_;
        next_ = now == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        return now;
    }
    Qt::SortOrder next() const { return next_; }

  private:
    Qt::SortOrder next_ = Qt::AscendingOrder;
};
