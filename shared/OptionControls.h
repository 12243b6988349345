#pragma once
// Controls of the preferences dialogs both programs share: option colours (0x00BBGGRR values, or a
// system colour 0x800000nn by its index), a colour swatch and a radio group.
#include <cstdint>

#include <QColor>
#include <QGroupBox>
#include <QLineEdit>

class QAbstractButton;
class QButtonGroup;

namespace shared {

QColor OptionColor(int32_t value);

// A small edit box that shows an option colour as its background and keeps the value exactly as
// the option holds it (a system-colour code stays a code until another colour is picked).
class TColorSwatch : public QLineEdit {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* parent = nullptr);
    int32_t colorValue() const { return value_; }
    void setColorValue(int32_t value);

private:
    int32_t value_ = 0;
};

// A group of radio buttons answering with the index of the chosen one (-1: none).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);
    QAbstractButton* item(int index) const;

private:
    QButtonGroup* group_ = nullptr;
};

// Packed 0x00BBGGRR value of a colour.
int32_t ColorToOptionValue(const QColor& color);

} // namespace shared
