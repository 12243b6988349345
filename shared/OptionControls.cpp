/*
 * Converts packed option values to displayable colours and back, and builds the swatch and radio
 * group on top of Qt widgets. The swatch stores the raw number and resolves it through OptionColor
 * only for painting, so a palette lookup never alters the stored value. The radio group keeps no
 * index of its own: the button group's ids are the item indexes.
 */
#include "shared/OptionControls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QPalette>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shared {

QColor OptionColor(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    // Only a top byte of exactly 0x80 selects the palette; any other top byte is ignored below.
    if ((v & 0xFF000000u) == 0x80000000u) {
        // System colours by their index; the roles that carry the same meaning on this desktop.
        const QPalette pal = QApplication::palette();
        switch (v & 0xFF) {
        case 5:
            return pal.color(QPalette::Base); // window background
        case 8:
            return pal.color(QPalette::Text); // window text
        case 13:
            return pal.color(QPalette::Highlight); // highlight
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 15:
            return pal.color(QPalette::Button); // button face
        case 18:
            return pal.color(QPalette::ButtonText); // button text
        case 4:
            return pal.color(QPalette::Window); // menu
        case 7:
            return pal.color(QPalette::WindowText); // menu text
        default:
            return pal.color(QPalette::Window);
        }
    }
    // Red is the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}


TColorSwatch::TColorSwatch(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(36, 20);
    setColorValue(0);
}

void TColorSwatch::setColorValue(int32_t value) {
    value_ = value;
    // A system colour is resolved here, so a later palette change shows only after the next call.
    setStyleSheet(QStringLiteral("background: %1;").arg(OptionColor(value).name()));
}

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent) {
    group_ = new QButtonGroup(this);
    auto* col = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        col->addWidget(b);
    }
}

int TRadioGroup::itemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::setItemIndex(int index) {
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item for the value: none is selected.
    group_->setExclusive(false);
    // An exclusive group won't let its checked button be unchecked, hence the switch off and on
    // around this loop.
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(false);
    group_->setExclusive(true);
}

QAbstractButton* TRadioGroup::item(int index) const {
    return group_->button(index);
}

// Alpha is dropped and the top byte stays 0, so the result is never a system-colour code.
int32_t ColorToOptionValue(const QColor& color) {
    return static_cast<int32_t>(uint32_t(color.red()) | uint32_t(color.green()) << 8 |
                                uint32_t(color.blue()) << 16);
}

} // namespace shared
