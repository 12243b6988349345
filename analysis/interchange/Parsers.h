#pragma once
// The parse functions of the text beat formats: source bytes and the chosen settings in, the RRI
// text (and event-marker text) or a refusal out. Each format lives in its own file; the forms that
// ask for the settings and write the result are apart (ConverterForms).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/interchange/ConvertCommon.h"

namespace tavrin {

// The recognisers of the formats that show themselves: whether lines (whole lines from a file's
// start; more: the file goes on past them) are the format's lines as its converter reads them.

// ---- Polar HRM ----------------------------------------------------------------------------------
// The [Params] "Interval" key: kPolarBeatToBeat for RR data, otherwise the seconds each heart-rate
// value stands for; 0 when the file does not say.
constexpr int kPolarBeatToBeat = 238;
struct TPolarPreview {
    bool Found = false; // the "[HRData]" line is there
    std::vector<std::string> Memo;
    double Interval = 0;
};
TPolarPreview PolarPreview(std::string_view bytes);
// heartRate: the data lines hold heart rates (common option 101 = 1). Sampled heart rates keep the
// session's time: each value fills its period with beats of its rate. The refusal of sampled heart
// rates read as RR intervals has BackToDialog set.
TConversion ConvertPolar(std::string_view bytes, bool heartRate);
TNoticeArgs PolarNotice();
bool PolarHead(std::string_view lines, bool more);

// ---- Suunto SDF ---------------------------------------------------------------------------------
TConversion ConvertSuunto(std::string_view bytes);
bool SuuntoHead(std::string_view lines, bool more);

// ---- Zephyr BioHarness CSV ----------------------------------------------------------------------
TConversion ConvertZephyr(std::string_view bytes);
bool ZephyrHead(std::string_view lines, bool more);

// ---- Cardiax CRX --------------------------------------------------------------------------------
TConversion ConvertCardiax(std::string_view bytes);

// ---- Freeze-Framer DAT --------------------------------------------------------------------------
TConversion ConvertFreezeFramer(std::string_view bytes);
bool FreezeFramerHead(std::string_view lines, bool more);

// ---- MiniAnalysis ASC ---------------------------------------------------------------------------
TConversion ConvertMiniAnalysis(std::string_view bytes);

// ---- Nerve-Express HRV --------------------------------------------------------------------------
TConversion ConvertNerveExpress(std::string_view bytes);
bool NerveExpressHead(std::string_view lines, bool more);

// ---- CSV tables: MS-Excel, Nexfin, Finometer ----------------------------------------------------
enum class TCsvKind { Excel, Nexfin, Finometer };
struct TCsvSettings {
    int Offset = 0;
    int Column = 1;       // 1-based data column
    double Gain = 1;
    int DataFormat = 0;   // 0 RR ms, 1 HR bpm, 2 running time ms
    int MarkerColumn = 2; // Finometer
    bool MarkersOn = false;
    std::string Extension = "OUT"; // Finometer's file extension setting
};
struct TCsvPreview {
    bool Accepted = false;
    TNoticeArgs Notice;                      // when not accepted
    int Columns = 1;                         // n
    int Offset = 0;                          // Finometer: the header lines found
    int Column = 1;                          // the data column after clamping
    std::vector<std::vector<std::string>> Rows; // file lines 1..24 as fields
    char Separator = ',';                    // in force after the preview
};
TCsvPreview CsvPreview(std::string_view bytes, TCsvKind kind, const TCsvSettings& settings);
// The plausibility check and the conversion with the settings chosen. A failed check is Failed
// with its box text (the form shows the dialog again). MarkersTurnedOff: Finometer found more than
// 100 marks.
TConversion ConvertCsv(std::string_view bytes, TCsvKind kind, const TCsvSettings& settings,
                       const TProgress& progress, bool* markersTurnedOff = nullptr);
TNoticeArgs CsvNotice(TCsvKind kind, const std::string& extension);
// The names the table's heading gives the entry's columns (ColumnNamesOf), the rows below line offset.
std::vector<std::string> CsvColumnNames(std::string_view bytes, TCsvKind kind, int64_t offset);

// ---- PowerLab Chart TXT -------------------------------------------------------------------------
struct TChartSettings {
    int Offset = 0;
    int Column = 1; // 0-based entry of the column list; the data field is Column + 1
    double Gain = 1;
    int DataFormat = 0; // 0 RR ms, 1 HR bpm
};
struct TChartPreview {
    bool Accepted = false;
    int Offset = 0;
    std::vector<std::string> Memo; // the 31 first lines as a preview shows them
};
TChartPreview ChartPreview(std::string_view bytes);
TConversion ConvertChart(std::string_view bytes, const TChartSettings& settings, const TProgress& progress,
                         int* columnUsed = nullptr);
TNoticeArgs ChartNotice();
// The names the export gives the entry's columns: its channel titles ("ChannelTitle=" and a title a
// channel, the first field standing over the time) where a header line gives them, else the line
// above the rows (ColumnNamesOf).
std::vector<std::string> ChartColumnNames(std::string_view bytes, int64_t offset);

// ---- Generic text -------------------------------------------------------------------------------
struct TTextSettings {
    int Offset = 0;
    int Column = 0; // 0-based
    double Gain = 1;
    int DataFormat = 0; // 0 RR ms, 1 HR bpm, 2 running time ms
};
struct TTextPreview {
    bool Accepted = false;
    std::vector<std::string> Memo; // the 31 first lines as a preview shows them
};
TTextPreview TextPreview(std::string_view bytes);
// columnUsed: the column the conversion took (the last field when the chosen one is beyond it).
TConversion ConvertText(std::string_view bytes, const TTextSettings& settings, const TProgress& progress,
                        int* columnUsed = nullptr);
TNoticeArgs TextNotice();
// The names the table's heading gives the entry's columns (ColumnNamesOf), split as the entry splits
// the first row below line offset.
std::vector<std::string> TextColumnNames(std::string_view bytes, int64_t offset);

} // namespace tavrin
