#include "analysis/spectral/YscSpect.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "analysis/core/Services.h"
#include "platform/ui/NumEdit.h"

namespace tavrin {

using platform::ui::NumEdit;

TYscSpectForm::TYscSpectForm(QWidget* parent) : QDialog(parent) {
    setObjectName("YscSpectForm");
    setWindowTitle(QStringLiteral(" Axis Scale"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* g = new QGridLayout(this);
    auto* head = new QLabel(QStringLiteral("SPECTRAL DENSITY"), this);
    head->setStyleSheet(QStringLiteral("font-weight: bold;"));
    g->addWidget(head, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Automatic"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Minimum"), this), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Maximum"), this), 0, 4);
    auto edit = [this](const char* name, int decimals) {
        auto* e = new NumEdit(this);
        e->setObjectName(name);
        e->setLimits(0, 100000000);
        e->setDecimals(decimals);
        e->setMaxLength(10);
        return e;
    };
    int row = 1;
    auto panel = [&](const char* caption, const char* unit, const char* boxName, QCheckBox*& box, NumEdit*& mn,
                     NumEdit*& mx, const char* mnName, const char* mxName, NumEdit** nuMn, NumEdit** nuMx,
                     const char* nuMnName, const char* nuMxName) {
        auto* c = new QLabel(QString::fromLatin1(caption), this);
        c->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
        g->addWidget(c, row, 0, nuMn ? 2 : 1, 1);
        g->addWidget(new QLabel(QString::fromLatin1(unit), this), row, 1);
        box = new QCheckBox(this);
        box->setObjectName(boxName);
        g->addWidget(box, row, 2, nuMn ? 2 : 1, 1);
        mn = edit(mnName, 3);
        mx = edit(mxName, 3);
        g->addWidget(mn, row, 3);
        g->addWidget(mx, row, 4);
        if (nuMn) {
            g->addWidget(new QLabel(QStringLiteral("[n.u.]"), this), row + 1, 1);
            *nuMn = edit(nuMnName, 0);
            *nuMx = edit(nuMxName, 0);
            g->addWidget(*nuMn, row + 1, 3);
            g->addWidget(*nuMx, row + 1, 4);
            ++row;
        }
        ++row;
        connect(box, &QCheckBox::toggled, this, &TYscSpectForm::FormCreate);
    };
    panel("AMPLITUDE\nSPECTRUM", "[s/sqrt(Hz)]", "CheckAYAuto", CheckAYAuto, AminEdit, AmaxEdit, "AminEdit",
          "AmaxEdit", &NUAminEdit, &NUAmaxEdit, "NUAminEdit", "NUAmaxEdit");
    panel("RMS\nSPECTRUM", "[s*s/Hz]", "CheckRYauto", CheckRYauto, RminEdit, RmaxEdit, "RminEdit", "RmaxEdit",
          &NURminEdit, &NURmaxEdit, "NURminEdit", "NURmaxEdit");
    panel("POWER\nSPECTRUM", "[s*s/Hz]", "CheckPYAuto", CheckPYAuto, PminEdit, PmaxEdit, "PminEdit", "PmaxEdit",
          &NUPminEdit, &NUPmaxEdit, "NUPminEdit", "NUPmaxEdit");
    panel("FREQUENCY", "[Hz]", "CheckXauto", CheckXauto, minEdit, maxEdit, "minEdit", "maxEdit", nullptr, nullptr,
          nullptr, nullptr);
    minEdit->setDecimals(2);
    maxEdit->setDecimals(2);
    minEdit->setLimits(0, 10000);
    maxEdit->setLimits(0, 10000);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName("CancelBtn");
    g->addWidget(OKBtn, row, 3);
    g->addWidget(CancelBtn, row, 4);
    connect(minEdit, &NumEdit::invalidEntry, this, &TYscSpectForm::minEditInvalidEntry);
    connect(maxEdit, &NumEdit::invalidEntry, this, &TYscSpectForm::maxEditInvalidEntry);
    connect(OKBtn, &QPushButton::clicked, this, &TYscSpectForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TYscSpectForm::reject);
    FormCreate();
}

void TYscSpectForm::FormCreate() {
    const bool a = !CheckAYAuto->isChecked(), r = !CheckRYauto->isChecked(), p = !CheckPYAuto->isChecked();
    for (NumEdit* e : {AminEdit, AmaxEdit, NUAminEdit, NUAmaxEdit}) e->setEnabled(a);
    for (NumEdit* e : {RminEdit, RmaxEdit, NURminEdit, NURmaxEdit}) e->setEnabled(r);
    for (NumEdit* e : {PminEdit, PmaxEdit, NUPminEdit, NUPmaxEdit}) e->setEnabled(p);
    minEdit->setEnabled(!CheckXauto->isChecked());
    maxEdit->setEnabled(!CheckXauto->isChecked());
}

void TYscSpectForm::minEditInvalidEntry() {
    minEdit->refuse("Invalid Frequency MINIMUM entry!");
}

void TYscSpectForm::maxEditInvalidEntry() {
    maxEdit->refuse("Invalid Frequency MAXIMUM entry!");
}

void TYscSpectForm::OKBtnClick() {
    if (minEdit->isEnabled() && (!minEdit->checkEntry() || !maxEdit->checkEntry())) return;
    done(1);
}

void TYscSpectForm::reject() {
    done(2);
}

void TYscSpectForm::Fill(const TFFTAxisEntries& e) {
    const TFFTAxisLimits& l = e.Limits;
    CheckAYAuto->setChecked(e.AutoAmpl);
    CheckRYauto->setChecked(e.AutoRms);
    CheckPYAuto->setChecked(e.AutoPower);
    CheckXauto->setChecked(e.AutoFreq);
    const std::pair<NumEdit*, double> values[] = {
        {AminEdit, l.AmplMin},     {AmaxEdit, l.AmplMax},     {RminEdit, l.RmsMin},     {RmaxEdit, l.RmsMax},
        {PminEdit, l.PowerMin},    {PmaxEdit, l.PowerMax},    {NUAminEdit, l.AmplMinNU}, {NUAmaxEdit, l.AmplMaxNU},
        {NURminEdit, l.RmsMinNU},  {NURmaxEdit, l.RmsMaxNU},  {NUPminEdit, l.PowerMinNU}, {NUPmaxEdit, l.PowerMaxNU},
        {minEdit, l.FreqMin},      {maxEdit, l.FreqMax}};
    for (const auto& [edit, v] : values) edit->setValue(v);
    FormCreate();
}

TFFTAxisEntries TYscSpectForm::Read() const {
    TFFTAxisEntries e;
    e.AutoAmpl = CheckAYAuto->isChecked();
    e.AutoRms = CheckRYauto->isChecked();
    e.AutoPower = CheckPYAuto->isChecked();
    e.AutoFreq = CheckXauto->isChecked();
    TFFTAxisLimits& l = e.Limits;
    const std::pair<NumEdit*, double*> values[] = {
        {AminEdit, &l.AmplMin},     {AmaxEdit, &l.AmplMax},     {RminEdit, &l.RmsMin},
        {RmaxEdit, &l.RmsMax},      {PminEdit, &l.PowerMin},    {PmaxEdit, &l.PowerMax},
        {NUAminEdit, &l.AmplMinNU}, {NUAmaxEdit, &l.AmplMaxNU}, {NURminEdit, &l.RmsMinNU},
        {NURmaxEdit, &l.RmsMaxNU},  {NUPminEdit, &l.PowerMinNU}, {NUPmaxEdit, &l.PowerMaxNU},
        {minEdit, &l.FreqMin},      {maxEdit, &l.FreqMax}};
    for (const auto& [edit, v] : values) *v = edit->value();
    return e;
}

TYscSpectForm* YscSpectForm() {
    return qobject_cast<TYscSpectForm*>(StartupDialog("TYscSpectForm"));
}

} // namespace tavrin
