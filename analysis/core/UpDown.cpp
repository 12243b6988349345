/*
 * Both arrows feed the step methods, which go through setPosition and then emit clicked, so the
 * limits are enforced in one place.
 */
#include "analysis/core/UpDown.h"

#include <algorithm>

#include <QToolButton>
#include <QVBoxLayout>

namespace tavrin {

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (auto* b : {up_, down_}) {
        b->setFixedSize(18, 11);
        b->setAutoRepeat(true);
        col->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, &TUpDown::stepUp);
    connect(down_, &QToolButton::clicked, this, &TUpDown::stepDown);
}

void TUpDown::setPosition(int position) {
    // A reversed range counts as the single value min_, because std::clamp needs low <= high:
    // setRange(5, 2) pins the position at 5.
    position_ = std::clamp(position, min_, std::max(min_, max_));
}

void TUpDown::setRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = maximum;
    setPosition(position_);
}

void TUpDown::stepUp() {
    setPosition(position_ + 1);
    // Emitted even when the clamp left the position unchanged at a limit.
    emit clicked();
}

void TUpDown::stepDown() {
    setPosition(position_ - 1);
    emit clicked();
}

} // namespace tavrin
