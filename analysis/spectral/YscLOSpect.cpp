#include "analysis/spectral/YscLOSpect.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

#include "analysis/spectral/YscSpect.h"
#include "platform/ui/NumEdit.h"

namespace tavrin {

using platform::ui::NumEdit;

TYscLOSpectForm::TYscLOSpectForm(QWidget* parent) : QDialog(parent) {
    setObjectName("YscLOSpectForm");
    setWindowTitle(QStringLiteral(" Axis Scale"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(398, 257);
    AxisScaleGrid g(this);
    auto panel = [&](const char* caption, const char* unit, AxisScaleGrid::Names names, int decimals, QCheckBox*& box,
                     NumEdit*& mn, NumEdit*& mx, NumEdit** nuMn, NumEdit** nuMx) {
        box = g.panel(caption, unit, names, decimals, mn, mx, nuMn, nuMx);
        connect(box, &QCheckBox::toggled, this, &TYscLOSpectForm::FormCreate);
    };
    panel("AMPLITUDE\nSPECTRUM", "[s/sqrt(Hz)]", {"CheckAYAuto", "AminEdit", "AmaxEdit", "NUAminEdit", "NUAmaxEdit"},
          6, CheckAYAuto, AminEdit, AmaxEdit, &NUAminEdit, &NUAmaxEdit);
    panel("POWER\nSPECTRUM", "[s*s/Hz]", {"CheckPYAuto", "PminEdit", "PmaxEdit", "NUPminEdit", "NUPmaxEdit"}, 6,
          CheckPYAuto, PminEdit, PmaxEdit, &NUPminEdit, &NUPmaxEdit);
    panel("FREQUENCY", "[Hz]", {"CheckXauto", "minEdit", "maxEdit"}, 2, CheckXauto, minEdit, maxEdit, nullptr,
          nullptr);
    minEdit->setLimits(0, 10000);
    maxEdit->setLimits(0, 10000);
    for (NumEdit* e : {AminEdit, PminEdit, NUAminEdit, NUPminEdit}) e->setRefusalText("Invalid MINIMUM entry!");
    for (NumEdit* e : {AmaxEdit, PmaxEdit, NUAmaxEdit, NUPmaxEdit}) e->setRefusalText("Invalid MAXIMUM entry!");
    minEdit->setRefusalText("Invalid Frequency MINIMUM entry!");
    maxEdit->setRefusalText("Invalid Frequency MAXIMUM entry!");
    g.buttons(OKBtn, CancelBtn);
    connect(OKBtn, &QPushButton::clicked, this, &TYscLOSpectForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TYscLOSpectForm::reject);
    FormCreate();
}

void TYscLOSpectForm::FormCreate() {
    const bool a = !CheckAYAuto->isChecked(), p = !CheckPYAuto->isChecked();
    for (NumEdit* e : {AminEdit, AmaxEdit, NUAminEdit, NUAmaxEdit}) e->setEnabled(a);
    for (NumEdit* e : {PminEdit, PmaxEdit, NUPminEdit, NUPmaxEdit}) e->setEnabled(p);
    minEdit->setEnabled(!CheckXauto->isChecked());
    maxEdit->setEnabled(!CheckXauto->isChecked());
}

void TYscLOSpectForm::OKBtnClick() {
    // Every manual row must hold numbers within its limits; the caller checks the pairs' order.
    if (!NumEdit::checkEntries({AminEdit, AmaxEdit, NUAminEdit, NUAmaxEdit, PminEdit, PmaxEdit, NUPminEdit,
                                NUPmaxEdit, minEdit, maxEdit}))
        return;
    done(1);
}

void TYscLOSpectForm::reject() {
    done(2);
}

void TYscLOSpectForm::Fill(const TLombAxisEntries& e) {
    filled_ = e;
    CheckAYAuto->setChecked(e.AutoAmpl);
    CheckPYAuto->setChecked(e.AutoPower);
    CheckXauto->setChecked(e.AutoFreq);
    const std::pair<NumEdit*, double> values[] = {
        {AminEdit, e.AmplMin},     {AmaxEdit, e.AmplMax},     {NUAminEdit, e.AmplMinNU}, {NUAmaxEdit, e.AmplMaxNU},
        {PminEdit, e.PowerMin},    {PmaxEdit, e.PowerMax},    {NUPminEdit, e.PowerMinNU}, {NUPmaxEdit, e.PowerMaxNU},
        {minEdit, e.FreqMin},      {maxEdit, e.FreqMax}};
    for (const auto& [edit, v] : values) edit->setValue(v);
    FormCreate();
}

TLombAxisEntries TYscLOSpectForm::Read() const {
    TLombAxisEntries e = filled_;
    e.AutoAmpl = CheckAYAuto->isChecked();
    e.AutoPower = CheckPYAuto->isChecked();
    e.AutoFreq = CheckXauto->isChecked();
    const std::pair<NumEdit*, double*> values[] = {
        {AminEdit, &e.AmplMin},     {AmaxEdit, &e.AmplMax},     {NUAminEdit, &e.AmplMinNU},
        {NUAmaxEdit, &e.AmplMaxNU}, {PminEdit, &e.PowerMin},    {PmaxEdit, &e.PowerMax},
        {NUPminEdit, &e.PowerMinNU}, {NUPmaxEdit, &e.PowerMaxNU}, {minEdit, &e.FreqMin},
        {maxEdit, &e.FreqMax}};
    for (const auto& [edit, v] : values)
        if (edit->entryValid()) *v = edit->value();
    return e;
}

TYscLOSpectForm* YscLOSpectForm() {
    // Kept for the run; it has no owner window, since the Lomb window that first uses it may close.
    static QPointer<TYscLOSpectForm> instance;
    if (!instance) instance = new TYscLOSpectForm(nullptr);
    return instance;
}

} // namespace tavrin
