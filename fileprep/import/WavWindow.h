#pragma once
// The WAV heart-sound reader window and its format handler: the decimated sound and its envelope with
// the heart sounds found, the smoothing width, and a conversion that writes the envelope as the sample
// file and the beat list in place of the R-wave detection.
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/ReaderWindow.h"
#include "fileprep/import/WavRecord.h"

class QLabel;
class QPushButton;

namespace pramo {

class TWavWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TWavWindow(QWidget* parent = nullptr);
    platform::chart::Chart* Chart2;
    QLabel *Label2, *Label4, *Label6, *Label7;
    QPushButton* Button1;
    const TWavReader& wavReader() const { return reader_; }
    // Its beats are the heart sounds it finds itself: the smoothing width is what the advice names.
    TAdviceControls controlWords() const override;

public slots:
    void Risi() override;
    // On leaving the smoothing edit and on Modify: stores the width; redraws for 6..200.
    void FnpNumericEdit1Change();
    void Button1Click() { FnpNumericEdit1Change(); }

protected:
    void showEvent(QShowEvent* event) override;
    TRecordingReader& reader() override { return reader_; }
    // The header, and what it claims of the samples when the file holds another amount.
    std::string parseHeader() override;
    bool checkBeforeConversion() override;
    bool afterConversion() override;

private:
    TWavReader reader_;
};

void WAVFormat(TMainForm& main, TWavWindow& form);
void RegisterWavReader(TMainForm& main);

} // namespace pramo
