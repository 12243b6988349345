#pragma once
// European Data Format recordings (EDF, EDF+ and the older EDF90): the fixed header and the signal
// headers, the preview of every signal, the conversion of one signal to 16-bit samples scaled to the
// sample file's units, and the recording's clock: from its first sample (which an EDF+ file's first
// record may place after the header's start time), moved by a start offset.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileprep/import/ReaderCore.h"

namespace pramo {

constexpr int kEdfMaxSignals = 36;
constexpr double kEdfSampleLimit = 32760;

struct TEdfSignal {
    std::string label, transducer, dimension, prefiltering;
    std::string physMin, physMax, digMin, digMax; // as written, trimmed
    std::int64_t samplesPerRecord = 0;
    std::int32_t rate = 0; // Round(samples per record / record duration)
};

struct TEdfHeader {
    std::string version, patient, recording;
    std::string dateText; // "." replaced by "/"
    bool dateDotted = false; // the date field is EDF's dd.mm.yy, day first
    std::string timeText; // "." replaced by ":"
    std::string timeField; // the start time as the file writes it, blanks at its ends left out
    std::int64_t headerBytes = 0;
    std::string reserved;
    std::string recordsText;
    std::int64_t records = -1; // as the header gives it; -1: not known (the writer did not finish)
    double recordDuration = 0; // seconds
    std::string durationText; // the duration field as written, trimmed
    int signalCount = 0;
    std::vector<TEdfSignal> channels;
    std::int64_t samplesPerRecord = 0; // all channels together
    // EDF+: seconds from the start date and time to the first sample, the onset the first data record's
    // time-keeping annotation gives; 0 for EDF and for an EDF+ file whose first record gives none.
    double firstOnset = 0;
    std::int64_t recordBytes() const { return samplesPerRecord * 2; }
};

struct TEdfParse {
    bool ok = false;
    std::string error;
    TEdfHeader header;
};

// Why a header is refused for its version field or its number of signals (the handler's check says
// the same before the reader window opens).
extern const char* const kEdfVersionRefusal;     // "The EDF version field holds no version number 0 to 50."
extern const char* const kEdfSignalCountRefusal; // "The number of signals must be 1 to 36."
// "" or why the version field (digits 0 to 50) or the number of signals (digits 1 to 36) refuses the
// header: kEdfVersionRefusal; kEdfSignalCountRefusal, with the field's text when it is no whole number.
std::string EdfVersionFault(std::string_view field);
std::string EdfSignalCountFault(std::string_view field);

// Reads and checks the header: version digits 0..50, 1..36 channels, a header length that is the
// length its signal headers take (256 bytes each after the fixed 256) and lies within the file, a
// record duration above 0, samples per record 0 to 10000000, physical and digital limits of every
// signal but an annotation signal that are numbers within what an 8-character field writes (-9999999
// to 99999999; "nan", "inf" and "1e308" are refused), digital limits a 16-bit sample reaches (-32768
// to 32767), at least one signal that can be converted
// (EdfSignalFault), and a number of data records against the file: at least one whole record, and no
// more whole records than the header names. A file cut short (the recorder stopped, a copy broke off)
// converts the whole records it holds and says so; -1 (not known) takes the whole records. Counts are
// whole numbers in digits ("1e2" is none). An EDF+ discontinuous recording must have records that
// follow each other (EdfRecordTimes). Also takes the first record's onset of an EDF+ recording. Every
// refusal names the field and the text it holds.
TEdfParse ParseEdfHeader(const ByteSource& src);

// EDF+ ("EDF+C" or "EDF+D" at the start of the reserved field): each data record carries its onset,
// the time that begins its first annotation, in seconds from the start time.
bool EdfIsPlus(const TEdfHeader& header);
// EDF+ discontinuous ("EDF+D"): the records' onsets may leave gaps.
bool EdfIsDiscontinuous(const TEdfHeader& header);
// The onset that begins a record's time-keeping annotation ("+300\x14\x14"): an optional sign, digits,
// an optional point and digits, then 0x14 or 0x15. Nothing when the bytes do not begin so.
std::optional<double> EdfAnnotationOnset(std::string_view annotation);

// When an EDF+ recording's records begin. firstOnset: the first whole record's onset (0 for EDF, and
// for EDF+C without a readable one). refusal: why an EDF+D recording cannot be read as one signal: a
// record that begins before or after the end of the one before it (by more than half the shortest
// sample interval of a signal that holds samples, and by a millisecond at least: where it lies, how
// long the gap or overlap is), a first onset more than 31 years off the start time, no annotation
// signal, or a record without a readable onset.
struct TEdfRecordTimes {
    double firstOnset = 0;
    std::string refusal;
};
TEdfRecordTimes EdfRecordTimes(const TEdfHeader& header, const ByteSource& src);

// The label of an EDF+ annotation signal: its samples are text, never an ECG.
inline constexpr const char* kEdfAnnotationLabel = "EDF Annotations";
bool EdfIsAnnotationLabel(const std::string& label);
bool EdfIsAnnotationSignal(const TEdfSignal& signal);
// Why signal `channel` (from 1), an annotation signal, is refused as the ECG.
std::string EdfAnnotationChannelText(int channel);
// "" or why signal `channel` (from 1) of a parsed header cannot be converted, naming its fields: an
// annotation signal, one of 0 samples in each data record, a range that scales every sample alike (equal digital limits other than both 0,
// or equal physical limits), or a sampling rate the sample file cannot carry (1 to 32767 Hz; a
// record duration of 1e308 gives 0 Hz).
std::string EdfSignalFault(const TEdfHeader& header, int channel);

// True when every signal the header names is an EDF+ annotation signal ("EDF Annotations"): the
// file holds no signal to read. Reads only the signal count and the labels.
bool EdfAnnotationsOnly(const ByteSource& src);
// Why the reader window cannot show this file, checked before it opens; empty when it can. The second
// form takes what a header parse of the same source answered.
std::string EdfUnreadableReason(const ByteSource& src, const std::string& fileName);
std::string EdfUnreadableReason(const ByteSource& src, const std::string& fileName, const std::string& parseError);

// Vertical scale of a signal's drawing and conversion: digital minimum and maximum both 0 give scale 1
// over +-32760; otherwise (physical max - min) / (digital max - min) over physical min..max.
struct TEdfScale {
    bool ok = false; // false when the digital or the physical range is empty
    double scale = 1, axisMin = 0, axisMax = 0;
    double span() const;
};
TEdfScale EdfSignalScale(const TEdfSignal& signal);

// First whole record at or after `offsetSeconds`.
std::int64_t EdfStartRecord(const TEdfHeader& h, double offsetSeconds);
// Whole records from the start record on, and the bytes of an incomplete last record.
std::int64_t EdfWholeRecords(const TEdfHeader& h, std::uint64_t fileSize, std::int64_t startRecord);

// One sample: little endian 16-bit signed, or big endian unsigned minus 2048; limited to +-32760.
inline double EdfDecode(const unsigned char* p, bool littleEndian) {
    double v = littleEndian ? static_cast<double>(static_cast<std::int16_t>(p[0] | (p[1] << 8)))
                            : static_cast<double>((p[0] << 8) | p[1]) - 2048.0;
    if (v > kEdfSampleLimit) v = kEdfSampleLimit;
    if (v < -kEdfSampleLimit) v = -kEdfSampleLimit;
    return v;
}

// "hh:mm:ss" + seconds as a time of day, in the long time format ("hh:nn:ss", or "hh : nn : ss.zzz"
// once an information window has switched it); nothing when the text is no time of day.
std::optional<std::string> EdfShiftedTime(const std::string& timeText, double seconds, bool preciseFormat);
// The recording's clock `seconds` after its first sample, which lies the first record's onset after
// the header's start: the date ("dd/mm/yy", moved on when midnight is passed; a date that reads as no
// date stays as written, and one that does not exist ("31.02.24", "00.00.00") too, with a notice), the
// time of day in the long time format, and its milliseconds. Nothing when the header's start time is
// no time of day.
struct TEdfClock {
    std::string dateText, timeText;
    int millisecond = 0;
    std::string dateKept; // the notice when the date was kept where it does not exist or could not be moved, else ""
};
std::optional<TEdfClock> EdfStartClock(const TEdfHeader& header, double seconds, bool preciseFormat);
// The first sample's date and time as File Info shows them: "dd/mm/yy", seven blanks, "hh:mm:ss" and
// ".zzz" when the start is no whole second; the header's texts when the first onset is 0.
std::string EdfStartText(const TEdfHeader& header);
// Why the start time is refused when EdfShiftedTime finds no time of day in it: the field as the file
// writes it, bytes the screen would not show made visible.
std::string EdfStartTimeRefusal(const TEdfHeader& header);
// Seconds as a time of day in the long time format (the information windows' durations).
std::string LongTimeText(double seconds, bool preciseFormat);

extern const char* const kEdfLowRateWarning; // "Sampling rate is TOO LOW for the HRV Analysis!"

class TEdfReader : public TRecordingReader {
public:
    std::string parse(const ByteSource& src, const TConversionSettings& settings) override;
    int channelCount() const override { return header_.signalCount; }
    double channelRate(int channel) const override;
    // Up to 4000 samples of every signal from the start record on; stops when every signal has them.
    std::vector<std::vector<double>> preview(const ByteSource& src, const TConversionSettings& settings) override;
    // v = sample (negated when inverting) x scale x gain + Z, then 4096 x v / span, limited to +-32760,
    // rounded; Z = zero adjustment x span / 100. Whole records only; an incomplete last record is
    // left out and counted, and a file holding fewer records than its header names says how many.
    TConversionOutcome convert(const ByteSource& src, const TConversionSettings& settings, TSampleSink& sink,
                               const TProgress& progress) override;
    const TEdfHeader& header() const { return header_; }
    // Seconds the start time moves for a start offset.
    double startShift(double offsetSeconds) const;

private:
    TEdfHeader header_;
};

} // namespace pramo
