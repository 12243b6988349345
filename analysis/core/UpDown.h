#pragma once
// An up-down control: two arrow buttons that move a position within limits. Setting the position
// in code is silent; only a click by the user raises clicked, after the position moved.
#include <QWidget>

class QToolButton;

namespace tavrin {

class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);

    int position() const { return position_; }
    void setPosition(int position);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    void setRange(int minimum, int maximum);

    // What a click on an arrow does.
    void stepUp();
    void stepDown();

signals:
    void clicked();

private:
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int position_ = 0, min_ = 0, max_ = 100;
};

} // namespace tavrin
