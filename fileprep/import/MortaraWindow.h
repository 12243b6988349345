/*
 * Binds the Mortara reader to the shared reader window through overrides that supply its header
 * step, channel labels and drawing settings. Base-class code that calls reader() and callers of
 * logic() reach the same reader object.
 */
#pragma once
// The Mortara XML reader window (up to 16 leads, a 10000-sample preview) and its format handler.
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/MortaraRecord.h"
#include "fileprep/import/ReaderWindow.h"

class QLabel;

namespace pramo {

class TMortaraWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TMortaraWindow(QWidget* parent = nullptr);
    QLabel *Label1, *Label2, *LabelCN, *Panel4;
    const TMortaraReader& logic() const { return reader_; }

protected:
    TRecordingReader& reader() override { return reader_; }
    std::string parseHeader() override;
    void showHeaderLabels(int channel) override;
    int drawStep() const override { return 2; }
    int previewLength() const override { return kMortaraPreview; }
    bool roundFiltered() const override { return true; }

private:
    // Held by value, so a reference taken from logic() is valid only while the window exists.
    TMortaraReader reader_;
};

void MorFormat(TMainForm& main, TMortaraWindow& form);
void RegisterMortaraReader(TMainForm& main);

} // namespace pramo
