#include "analysis/spectral/YscAR.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "analysis/core/Services.h"
#include "platform/ui/NumEdit.h"

namespace tavrin {

using platform::ui::NumEdit;

TYScARForm::TYScARForm(QWidget* parent) : QDialog(parent) {
    setObjectName("YScARForm");
    setWindowTitle(QStringLiteral("Y Axis Scale"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Automatic"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Minimum"), this), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Maximum"), this), 0, 4);
    auto* psd = new QLabel(QStringLiteral("SPECTRAL\nDENSITY"), this);
    psd->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
    g->addWidget(psd, 1, 0, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("[s/sqrt(Hz)]"), this), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("[n.u.]"), this), 2, 1);
    CheckAYauto = new QCheckBox(this);
    CheckAYauto->setObjectName("CheckAYauto");
    g->addWidget(CheckAYauto, 1, 2, 2, 1);
    auto edit = [this](const char* name, int decimals) {
        auto* e = new NumEdit(this);
        e->setObjectName(name);
        e->setLimits(-100000000, 100000000);
        e->setDecimals(decimals);
        e->setMaxLength(10);
        return e;
    };
    AminEdit = edit("AminEdit", 3);
    AmaxEdit = edit("AmaxEdit", 3);
    NUAminEdit = edit("NUAminEdit", 0);
    NUAmaxEdit = edit("NUAmaxEdit", 0);
    g->addWidget(AminEdit, 1, 3);
    g->addWidget(AmaxEdit, 1, 4);
    g->addWidget(NUAminEdit, 2, 3);
    g->addWidget(NUAmaxEdit, 2, 4);
    auto* freq = new QLabel(QStringLiteral("FREQUENCY"), this);
    freq->setStyleSheet(QStringLiteral("font-weight: bold; color: blue;"));
    g->addWidget(freq, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("[Hz]"), this), 3, 1);
    CheckXauto = new QCheckBox(this);
    CheckXauto->setObjectName("CheckXauto");
    g->addWidget(CheckXauto, 3, 2);
    minEdit = edit("minEdit", 2);
    maxEdit = edit("maxEdit", 2);
    g->addWidget(minEdit, 3, 3);
    g->addWidget(maxEdit, 3, 4);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName("CancelBtn");
    g->addWidget(OKBtn, 4, 3);
    g->addWidget(CancelBtn, 4, 4);
    connect(CheckAYauto, &QCheckBox::toggled, this, &TYScARForm::FormCreate);
    connect(CheckXauto, &QCheckBox::toggled, this, &TYScARForm::FormCreate);
    AminEdit->setRefusalText("Invalid MINIMUM entry!");
    NUAminEdit->setRefusalText("Invalid MINIMUM entry!");
    AmaxEdit->setRefusalText("Invalid MAXIMUM entry!");
    NUAmaxEdit->setRefusalText("Invalid MAXIMUM entry!");
    minEdit->setRefusalText("Invalid Frequency MINIMUM entry!");
    maxEdit->setRefusalText("Invalid Frequency MAXIMUM entry!");
    // An entry that is no number or out of its range is refused here; the window checks the pairs.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (NumEdit::checkEntries({AminEdit, AmaxEdit, NUAminEdit, NUAmaxEdit, minEdit, maxEdit})) done(1);
    });
    connect(CancelBtn, &QPushButton::clicked, this, &TYScARForm::reject);
    FormCreate();
}

void TYScARForm::FormCreate() {
    const bool a = !CheckAYauto->isChecked();
    for (NumEdit* e : {AminEdit, AmaxEdit, NUAminEdit, NUAmaxEdit}) e->setEnabled(a);
    const bool x = !CheckXauto->isChecked();
    minEdit->setEnabled(x);
    maxEdit->setEnabled(x);
}

void TYScARForm::reject() {
    done(2);
}

TYScARForm* YScARForm() {
    return qobject_cast<TYScARForm*>(StartupDialog("TYScARForm"));
}

} // namespace tavrin
