#include "platform/ui/NumEdit.h"

#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>

#include <QMetaMethod>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>


namespace platform::ui {

NumEdit::NumEdit(QWidget* parent) : QLineEdit(parent) { setAlignment(Qt::AlignRight); }

NumEdit::NumEdit(QWidget* parent, double min, double max, int decimals, const std::string& refusal)
    : NumEdit(parent) {
    setLimits(min, max);
    setDecimals(decimals);
    setRefusalText(refusal);
}

void NumEdit::setLimits(double min, double max) {
    min_ = min;
    max_ = max;
    limitsSet_ = true;
    updateGeometry();
}

void NumEdit::setDecimals(int decimals) {
    decimals_ = decimals;
    updateGeometry();
}

QSize NumEdit::minimumSizeHint() const {
    const QSize base = QLineEdit::minimumSizeHint();
    if (!limitsSet_) return base;
    // Room for the widest value within the limits, as setValue writes it, inside frame and margins.
    const QFontMetrics fm(font());
    int text = 0;
    for (double v : {min_, max_}) text = std::max(text, fm.horizontalAdvance(QString::number(v, 'f', decimals_)));
    const QMargins m = textMargins();
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    // 2 pixels of the box's own margin each side and one for the cursor.
    const QSize need = style()->sizeFromContents(QStyle::CT_LineEdit, &opt,
                                                 QSize(text + m.left() + m.right() + 2 * 2 + 1, base.height()), this);
    return {std::max(base.width(), need.width()), base.height()};
}

void NumEdit::setValue(double v) { setText(QString::number(v, 'f', decimals_)); }

double NumEdit::parse(bool* ok) const {
    QString t = text().trimmed();
    t.replace(QChar(','), QChar('.'));
    double v = t.toDouble(ok);
    if (*ok && decimals_ == 0 && std::floor(v) != v) *ok = false;
    if (*ok && !std::isfinite(v)) *ok = false;
    return v;
}

bool NumEdit::entryValid() const {
    bool ok = false;
    const double v = parse(&ok);
    return ok && v >= min_ && v <= max_;
}

double NumEdit::value() const {
    bool ok = false;
    const double v = parse(&ok);
    return ok ? v : 0.0;
}

int NumEdit::intValue() const { return static_cast<int>(std::nearbyint(value())); }

bool NumEdit::checkEntry() {
    if (entryValid()) return true;
    if (!checking_) {
        checking_ = true;
        // A refusal must always be seen: a box nobody answers speaks for itself.
        if (isSignalConnected(QMetaMethod::fromSignal(&NumEdit::invalidEntry)))
            emit invalidEntry();
        else
            refuse(kDefaultRefusal);
        checking_ = false;
    }
    return false;
}

bool NumEdit::checkEntries(std::initializer_list<NumEdit*> edits) {
    for (NumEdit* e : edits) {
        if (!e || !e->isEnabled() || !e->isVisibleTo(e->window())) continue;
        if (!e->checkEntry()) return false;
    }
    return true;
}

void NumEdit::refuse(const std::string& text) {
    // An entry on a page not in front is brought forward, so that the focus can reach it.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(this)) tabs->setCurrentIndex(i);
    beep();
    error(text);
    setFocus();
    selectAll();
}

void NumEdit::setRefusalText(const std::string& text) {
    refusal_ = text;
    if (refusalConnected_) return;
    refusalConnected_ = true;
    connect(this, &NumEdit::invalidEntry, this, [this] { refuse(refusal_.empty() ? kDefaultRefusal : refusal_); });
}

} // namespace platform::ui
