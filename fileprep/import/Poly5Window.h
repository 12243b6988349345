#pragma once
// The Poly5/TMS32 reader window and its format handler.
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/Poly5Record.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TPoly5Window : public TReaderWindow {
    Q_OBJECT
public:
    explicit TPoly5Window(QWidget* parent = nullptr);
    QLabel *LabelNC, *LabelSR, *LabelCN, *LabelCL, *LabelCU;
    const TPoly5Reader& logic() const { return reader_; }

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    void showHeaderLabels(int channel) override;
    int drawStep() const override { return 2; }
    // Physical units: the axis spans the channel's full scale E either side, the zero line 2E.
    TPlotScale plotScale(int channel) const override;
    void showInformation() override;

private:
    TPoly5Reader reader_;
};

void Poly5Format(TMainForm& main, TPoly5Window& form);
void RegisterPoly5Reader(TMainForm& main);

} // namespace pramo
