/*
 * Edits the titles, the left axis range and the grid of one chart. The constructor fills the
 * controls from the chart, and OKButtonClick checks them and writes them back in one go. The chart
 * is held by reference, so it has to outlive the dialog; Cancel closes without touching it.
 */
#include "analysis/core/ChartEditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

using platform::ui::fromAnsi;
using platform::ui::NumEdit;

TChartEditorForm::TChartEditorForm(platform::chart::Chart& chart, QWidget* parent)
    : QDialog(parent), chart_(chart) {
    setObjectName("ChartEditor1");
    setWindowTitle(QStringLiteral("Chart Editor"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Left axis title:"), this), row, 0);
    LeftTitleEdit = new QLineEdit(fromAnsi(chart.leftAxis().title()), this);
    grid->addWidget(LeftTitleEdit, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Bottom axis title:"), this), row, 0);
    BottomTitleEdit = new QLineEdit(fromAnsi(chart.bottomAxis().title()), this);
    grid->addWidget(BottomTitleEdit, row++, 1, 1, 3);
    LeftAutoBox = new QCheckBox(QStringLiteral("Left axis automatic"), this);
    LeftAutoBox->setChecked(chart.leftAxis().isAutomatic());
    grid->addWidget(LeftAutoBox, row++, 0, 1, 4);
    // One maker for both range fields, so minimum and maximum share the same limits, decimals and
    // refusal text.
    auto makeEdit = [this](double v) {
        auto* e = new NumEdit(this);
        e->setLimits(-1e9, 1e9);
        e->setDecimals(3);
        e->setValue(v);
        e->setRefusalText("Invalid entry!");
        return e;
    };
    grid->addWidget(new QLabel(QStringLiteral("Minimum:"), this), row, 0);
    LeftMinEdit = makeEdit(chart.leftAxis().minimum());
    grid->addWidget(LeftMinEdit, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum:"), this), row, 2);
    LeftMaxEdit = makeEdit(chart.leftAxis().maximum());
    grid->addWidget(LeftMaxEdit, row++, 3);
    // A typed range has no effect while the axis is automatic, so both fields are disabled then.
    // The direct call after connecting sets the opening state, because toggled only fires on a
    // change.
    auto enableRange = [this] {
        LeftMinEdit->setEnabled(!LeftAutoBox->isChecked());
        LeftMaxEdit->setEnabled(!LeftAutoBox->isChecked());
    };
    connect(LeftAutoBox, &QCheckBox::toggled, this, enableRange);
    enableRange();
    GridBox = new QCheckBox(QStringLiteral("Grid"), this);
    // One box stands for both axes. It is ticked when either grid is on, and OK then gives both
    // axes the same state, so a chart with just one grid visible ends up with two or none.
    GridBox->setChecked(chart.leftAxis().isGridVisible() || chart.bottomAxis().isGridVisible());
    grid->addWidget(GridBox, row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, row, 0, 1, 4);
    connect(OKButton, &QPushButton::clicked, this, &TChartEditorForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TChartEditorForm::OKButtonClick() {
    const bool automatic = LeftAutoBox->isChecked();
    // The range fields are only checked for a fixed range; with the automatic axis their contents
    // are ignored.
    if (!automatic) {
        if (!LeftMinEdit->checkEntry() || !LeftMaxEdit->checkEntry()) return;
        // An empty or reversed range would leave nothing to draw.
        if (LeftMaxEdit->value() <= LeftMinEdit->value()) {
            platform::ui::beep();
            platform::ui::error("Invalid entry!");
            LeftMaxEdit->setFocus();
            LeftMaxEdit->selectAll();
            return;
        }
    }
    // Nothing is written to the chart before this point, so a refused range leaves titles and grid
    // as they were too.
    chart_.leftAxis().setTitle(platform::ui::toAnsi(LeftTitleEdit->text()));
    chart_.bottomAxis().setTitle(platform::ui::toAnsi(BottomTitleEdit->text()));
    if (automatic)
        chart_.leftAxis().setAutomatic(true);
    else
        chart_.leftAxis().setRange(LeftMinEdit->value(), LeftMaxEdit->value());
    chart_.leftAxis().setGridVisible(GridBox->isChecked());
    chart_.bottomAxis().setGridVisible(GridBox->isChecked());
    accept();
}

} // namespace tavrin
