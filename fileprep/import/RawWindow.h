#pragma once
// The Data Translation RAW reader window and its format handler. The layout entries (offset,
// channel count, ECG channel, rate, gain) take effect with Apply or on showing; the preview is the
// ECG channel's first 10,000 frames as they will be written, on a time axis in milliseconds, with
// no filter, zero line or invert. Every entry refuses a value outside its range with its own text
// and gets back the value last applied.
#include "fileprep/import/HandlerFrame.h"
#include "fileprep/import/RawRecord.h"
#include "fileprep/import/ReaderWindow.h"

namespace pramo {

class TRawWindow : public TReaderWindow {
    Q_OBJECT
public:
    explicit TRawWindow(QWidget* parent = nullptr);
    platform::ui::NumEdit *HeaderEdit, *nchEdit, *ECGchEdit, *srEdit;
    QPushButton* Apply;
    // The layout and the gain take effect with Apply; the channel is typed in the layout's entries.
    TAdviceControls controlWords() const override;

    // The entries from the options (the handler, before showing); the ECG channel entry accepts up
    // to the channel count stored.
    void setEntries(const TFormatOptions& options);

    // What the preview and the conversion use: taken at the last Apply or showing (the ECG channel
    // again at Continue).
    struct TApplied {
        double offset = 0;
        int channels = kRawMinChannels;
        int ecgChannel = 1;
        int rate = 500;
        double gain = 1;
    };
    const TApplied& applied() const { return applied_; }

public slots:
    void ApplyClick();

protected:
    void showEvent(QShowEvent* event) override;
    TRecordingReader& reader() override { return reader_; }
    TConversionSettings settings() const override;
    bool checkBeforeConversion() override;
    // After a conversion: the entries as they stand become the options.
    void accept() override;

private:
    // Checks every entry and takes them; false (after the entry's refusal) when one is invalid.
    bool takeEntries();
    void preview();
    void drawPreview();
    TRawReader reader_;
    TApplied applied_;
};

void RawF(TMainForm& main, TRawWindow& form);
void RegisterRawReader(TMainForm& main);

} // namespace pramo
