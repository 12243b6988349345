/*
 * Lets the user pick a printer and a copy count, and tells whether the picked printer takes more
 * than one copy. Engine, Copies and InitialPrinter must be set before the dialog is first shown,
 * because the first showEvent runs FormShow, which reads them once. After that a change of
 * selection leads to ProbeCopies, which borrows the engine for a moment and puts its state back.
 * OK stores the count in Copies; the picked printer stays readable as the current index of
 * cbPrinters.
 */
#include "analysis/core/SelectPrinter.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/Ui.h"

namespace tavrin {

using platform::ui::fromAnsi;

TfrmSelectPrinter::TfrmSelectPrinter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelectPrinter"));
    setWindowTitle(QStringLiteral("Select the printer"));

    Label1 = new QLabel(QStringLiteral("&Printer"), this);
    cbPrinters = new QComboBox(this);
    cbPrinters->setObjectName(QStringLiteral("cbPrinters"));
    cbPrinters->setEditable(false);
    cbPrinters->setMinimumWidth(260);
    Label1->setBuddy(cbPrinters);

    Label2 = new QLabel(QStringLiteral("Number of &copies:"), this);
    CopiesSe = new QSpinBox(this);
    CopiesSe->setObjectName(QStringLiteral("CopiesSe"));
    CopiesSe->setRange(1, 99);
    CopiesSe->setValue(1);
    Label2->setBuddy(CopiesSe);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Panel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    // The label is a child of the frame, not of the dialog, so the frame's own layout can place
    // it.
    StatusLbl = new QLabel(Bevel1);
    StatusLbl->setObjectName(QStringLiteral("StatusLbl"));
    auto* bevelLayout = new QHBoxLayout(Bevel1);
    bevelLayout->setContentsMargins(4, 2, 4, 2);
    bevelLayout->addWidget(StatusLbl);

    NoPrinterLbl =
        new QLabel(QStringLiteral("No printer is installed: the report is written to a PDF file."), this);
    NoPrinterLbl->setObjectName(QStringLiteral("NoPrinterLbl"));
    NoPrinterLbl->setWordWrap(true);
    NoPrinterLbl->hide();

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cbPrinters, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(CopiesSe, 1, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* col = new QVBoxLayout(this);
    col->addLayout(grid);
    col->addWidget(NoPrinterLbl);
    col->addWidget(Bevel1);
    col->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmSelectPrinter::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbPrinters, &QComboBox::currentIndexChanged, this, &TfrmSelectPrinter::cbPrintersChange);
}

TfrmSelectPrinter::~TfrmSelectPrinter() = default;

void TfrmSelectPrinter::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centres by subtracting half the dialog from the screen's middle: a 1920 x 1040 area has its
    // centre at (959, 519), a 400 x 200 dialog at (199, 99), so the dialog moves to (760, 420).
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    // A later show centres the dialog again but keeps the list and the user's selection.
    if (!shown_) FormShow();
}

void TfrmSelectPrinter::FormShow() {
    shown_ = true;
    StatusLbl->setText(QStringLiteral("Please wait..."));
    printers_ = Engine ? Engine->printerNames() : std::vector<std::string>{};
    if (Copies < 1) Copies = 1;
    CopiesSe->setValue(Copies);
    {
        // Adding the first item moves the current index from -1 to 0, which would start a probe in
        // the middle of the fill; the blocker leaves that to the single ProbeCopies call at the
        // end.
        const QSignalBlocker block(cbPrinters);
        cbPrinters->clear();
        for (const auto& name : printers_)
            cbPrinters->addItem(fromAnsi(name));
        // An index outside the list, such as 5 with three printers, leaves the combo box on its
        // first entry.
        if (InitialPrinter >= 0 && InitialPrinter < cbPrinters->count())
            cbPrinters->setCurrentIndex(InitialPrinter);
    }
    bool onlyFiles = !printers_.empty();
    // A list with entries can only have come from a non-null Engine, so the loop uses it without a
    // test.
    for (int i = 0; i < static_cast<int>(printers_.size()); ++i)
        if (!Engine->isFileTarget(i)) onlyFiles = false;
    NoPrinterLbl->setVisible(onlyFiles || printers_.empty());
    // Lets the window paint the waiting text before ProbeCopies replaces it.
    QApplication::processEvents();
    ProbeCopies();
}

void TfrmSelectPrinter::cbPrintersChange() {
    if (shown_) ProbeCopies();
}

// Asks the selected printer for two copies and reads back what it took; the engine's own printer
// and copies are put back afterwards, so nothing changes before OK.
void TfrmSelectPrinter::ProbeCopies() {
    const int chosen = cbPrinters->currentIndex();
    // The current index is -1 when the list is empty; there is nothing to ask then, so the waiting
    // text is removed.
    if (!Engine || chosen < 0) {
        StatusLbl->clear();
        return;
    }
    const int oldPrinter = Engine->printerIndex();
    const int oldCopies = Engine->copies();
    Engine->setPrinterIndex(chosen);
    Engine->setCopies(2);
    const bool multiple = Engine->copies() >= 2;
    StatusLbl->setText(multiple ? QStringLiteral("Printer supports multiple copies")
                                : QStringLiteral("Printer does not supports multiple copies"));
    // Back on the old printer first: a printer without copies would clamp the old count to 1.
    Engine->setPrinterIndex(oldPrinter);
    Engine->setCopies(oldCopies);
}

void TfrmSelectPrinter::BitBtn1Click() {
    // Cancel goes straight to reject, so an edited count is dropped there.
    Copies = CopiesSe->value();
    accept();
}

} // namespace tavrin
