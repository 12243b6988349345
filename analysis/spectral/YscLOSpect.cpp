#include "analysis/spectral/YscLOSpect.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "platform/ui/NumEdit.h"

namespace tavrin {

using platform::ui::NumEdit;

TYscLOSpectForm::TYscLOSpectForm(QWidget* parent) : QDialog(parent) {
    setObjectName("YscLOSpectForm");
    setWindowTitle(QStringLiteral(" Axis Scale"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(398, 257);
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
                     const char* nuMnName, const char* nuMxName, int decimals) {
        auto* c = new QLabel(QString::fromLatin1(caption), this);
        c->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
        g->addWidget(c, row, 0, nuMn ? 2 : 1, 1);
        g->addWidget(new QLabel(QString::fromLatin1(unit), this), row, 1);
        box = new QCheckBox(this);
        box->setObjectName(boxName);
        g->addWidget(box, row, 2, nuMn ? 2 : 1, 1);
        mn = edit(mnName, decimals);
        mx = edit(mxName, decimals);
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
        connect(box, &QCheckBox::toggled, this, &TYscLOSpectForm::FormCreate);
    };
    panel("AMPLITUDE\nSPECTRUM", "[s/sqrt(Hz)]", "CheckAYAuto", CheckAYAuto, AminEdit, AmaxEdit, "AminEdit",
          "AmaxEdit", &NUAminEdit, &NUAmaxEdit, "NUAminEdit", "NUAmaxEdit", 6);
    panel("POWER\nSPECTRUM", "[s*s/Hz]", "CheckPYAuto", CheckPYAuto, PminEdit, PmaxEdit, "PminEdit", "PmaxEdit",
          &NUPminEdit, &NUPmaxEdit, "NUPminEdit", "NUPmaxEdit", 6);
    panel("FREQUENCY", "[Hz]", "CheckXauto", CheckXauto, minEdit, maxEdit, "minEdit", "maxEdit", nullptr, nullptr,
          nullptr, nullptr, 2);
    minEdit->setLimits(0, 10000);
    maxEdit->setLimits(0, 10000);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName("CancelBtn");
    g->addWidget(OKBtn, row, 3);
    g->addWidget(CancelBtn, row, 4);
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
    if (minEdit->isEnabled() && (!minEdit->checkEntry() || !maxEdit->checkEntry())) return;
    done(1);
}

void TYscLOSpectForm::reject() {
    done(2);
}

void TYscLOSpectForm::Fill(const TLombAxisEntries& e) {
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
    TLombAxisEntries e;
    e.AutoAmpl = CheckAYAuto->isChecked();
    e.AutoPower = CheckPYAuto->isChecked();
    e.AutoFreq = CheckXauto->isChecked();
    const std::pair<NumEdit*, double*> values[] = {
        {AminEdit, &e.AmplMin},     {AmaxEdit, &e.AmplMax},     {NUAminEdit, &e.AmplMinNU},
        {NUAmaxEdit, &e.AmplMaxNU}, {PminEdit, &e.PowerMin},    {PmaxEdit, &e.PowerMax},
        {NUPminEdit, &e.PowerMinNU}, {NUPmaxEdit, &e.PowerMaxNU}, {minEdit, &e.FreqMin},
        {maxEdit, &e.FreqMax}};
    for (const auto& [edit, v] : values) *v = edit->value();
    return e;
}

TYscLOSpectForm* YscLOSpectForm() {
    // Kept for the run; it has no owner window, since the Lomb window that first uses it may close.
    static QPointer<TYscLOSpectForm> instance;
    if (!instance) instance = new TYscLOSpectForm(nullptr);
    return instance;
}

} // namespace tavrin
