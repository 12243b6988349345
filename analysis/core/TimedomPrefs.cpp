// The main window's Preferences (the tachogram page of the preferences dialog) and System (its
// System page with the program-wide settings).
#include <QAction>
#include <QLabel>
#include <QRegularExpression>

#include "analysis/core/Desktop.h"
#include "analysis/core/DesktopMap.h"
#include "analysis/core/FileOpen.h"
#include "analysis/core/Timedom.h"
#include "analysis/core/Variable.h"
#include "platform/chart/Chart.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/Ui.h"

namespace tavrin {

void TMainForm::connectPreferencesCommands() {
    connect(action("Preferences1"), &QAction::triggered, this, &TMainForm::Preferences1Click);
    connect(action("System1"), &QAction::triggered, this, &TMainForm::System1Click);
}

void TMainForm::setReadoutBackground(const QString& name, const QColor& color) {
    auto it = readouts_.find(name);
    if (it == readouts_.end()) return;
    // Keep the rest of the box's style (the cursor time has its own font colour).
    QString sheet = it->second->styleSheet();
    sheet.remove(QRegularExpression(QStringLiteral("background:[^;]*;?")));
    sheet = sheet.trimmed();
    if (!sheet.isEmpty() && !sheet.endsWith(';')) sheet += ';';
    it->second->setStyleSheet(sheet + QStringLiteral(" background: %1;").arg(color.name()));
}

void TMainForm::Preferences1Click() {
    // Only the Custom set is edited; the others are not even shown from here.
    if (ActiveOptionSet != osCustom) return;
    if (ShowPreferencesPage(ppTachogram) != 2) {
        OptionTable[ActiveOptionSet][46] = TimeDiagramGradientDirection;
        Opcija();
    }
    chart1_->refresh();
}

void TMainForm::System1Click() {
    PreferencesPage = ppSystem;
    TDesktopForm* d = DesktopForm();
    platform::ui::setPathText(*d->ResultsDirEdit, ResultsFolder);
    d->RadioGroup3->setItemIndex(SaveSettingsMode);
    d->RadioGroup1->setItemIndex(ReportFormat != 0 ? 1 : 0);
    d->TXTsrEdit->setDecimals(5);
    d->TXTsrEdit->setLimits(0.01, 10000);
    d->TXTsrEdit->setValue(TextScale);
    if (d->ShowModal() != 2) {
        ResultsFolder = platform::ui::pathText(*d->ResultsDirEdit);
        TextFileExtension = KeptExtension(platform::ui::pathText(*d->TXTextEdit));
        FinometerExtension = KeptExtension(platform::ui::pathText(*d->OUTextEdit));
        nameFormatItems();
        // A save mode outside the three items shows none selected; it is then kept.
        if (d->RadioGroup3->itemIndex() >= 0) SaveSettingsMode = d->RadioGroup3->itemIndex();
        ReportFormat = d->RadioGroup1->itemIndex() == 1 ? 1 : 0;
        TextScale = d->TXTsrEdit->value();
        WriteSystemPageKeys(SystemIni);
    }
    chart1_->refresh();
}

} // namespace tavrin
