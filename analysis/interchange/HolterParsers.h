#pragma once
// The parse functions of the Holter and logger beat files: source bytes and the chosen settings in,
// the RRI text (with its event-marker or patient-record text) or a refusal out. Each format lives
// in its own file; the dialogs that ask for the settings are apart (HolterForms).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/interchange/ConvertCommon.h"

namespace tavrin {

// The recognisers of the formats that show themselves: whether lines (whole lines from a file's
// start; more: the file goes on past them) are the format's lines as its converter reads them.

// Lines to show before the dialog; Accepted false: the source is not of the format.
struct THolterPreview {
    bool Accepted = false;
    std::vector<std::string> Memo;
};

// ---- Philips Zymed TXT --------------------------------------------------------------------------
THolterPreview ZymedTxtPreview(std::string_view bytes);
// heartRate: the records hold heart rates; scale multiplies every value.
TConversion ConvertZymedTxt(std::string_view bytes, bool heartRate, double scale);
TNoticeArgs ZymedTxtNotice();

// ---- Burdick TXB --------------------------------------------------------------------------------
struct TBurdickSettings {
    int Offset = 0;
    int Column = 2; // 0 Msec .. 3 HR
    double Gain = 1;
    int EcgFormat = 0; // 1: heart rates
    bool RemoveEctopics = false;
    int MaxDRRI = 20;
};
struct TBurdickPreview {
    bool Accepted = false;
    std::vector<std::string> Memo;
    int Columns = 4;
};
TBurdickPreview BurdickPreview(std::string_view bytes);
TConversion ConvertBurdick(std::string_view bytes, const TBurdickSettings& settings);
TNoticeArgs BurdickNotice();
bool BurdickHead(std::string_view lines, bool more);

// ---- Mortara H-Scribe ---------------------------------------------------------------------------
struct TMortaraSettings {
    int SamplingRate = 1000;
    int RRINumber = 10;
    bool RemoveEctopics = false;
    int MaxDRRI = 20;
};
struct TMortaraPreview {
    bool Accepted = false;
    std::vector<std::string> Keys, Values; // lines 6..22
};
TMortaraPreview MortaraPreview(std::string_view bytes);
// sourceName: the source's file name, the output's name when the listing names no patient.
TConversion ConvertMortara(std::string_view bytes, const TMortaraSettings& settings, const std::string& sourceName);
TNoticeArgs MortaraNotice();
bool MortaraHead(std::string_view lines, bool more);

// ---- Mini Mitter ML2000 -------------------------------------------------------------------------
struct TMiniLoggerPreview {
    bool Accepted = false;
    std::vector<std::string> Memo;
    int Offset = 0; // heading lines
    int Column = 0; // the last numeric column of the first data line, 0-based
};
TMiniLoggerPreview MiniLoggerPreview(std::string_view bytes);
TConversion ConvertMiniLogger(std::string_view bytes, int offset, int column);
TNoticeArgs MiniLoggerNotice();
bool MiniLoggerHead(std::string_view lines, bool more);

// ---- Del Mar Reynolds DAT and TXT ---------------------------------------------------------------
struct TReynoldsSettings {
    bool RemoveAberrant = true, RemoveInhibited = true, RemovePaced = true, RemoveHrvExcluded = true;
};
// Whether a beat of the class stays: normal beats always, aberrant (3), HRV-excluded (4), inhibited
// (5) and paced (6) ones unless removed, any other class never.
bool ReynoldsKeepsClass(int64_t beatClass, const TReynoldsSettings& settings);
THolterPreview ReynoldsDatPreview(std::string_view bytes);
TConversion ConvertReynoldsDat(std::string_view bytes, const TReynoldsSettings& settings);
TNoticeArgs ReynoldsDatNotice();
THolterPreview ReynoldsTxtPreview(std::string_view bytes);
TConversion ConvertReynoldsTxt(std::string_view bytes, const TReynoldsSettings& settings);
TNoticeArgs ReynoldsTxtNotice();

// ---- Philips Zymed BEA --------------------------------------------------------------------------
struct TBeaSettings {
    bool ExcludeAPC = true, ExcludeSubtype = false, ExcludeArtifact = true;
    bool RemoveEctopics = false;
    int MaxDRRI = 20;
};
struct TBeaPreview {
    bool Accepted = false;
    std::vector<std::string> Memo;
    std::vector<double> NormalTimes; // the normal beats of the first lines, at most 30
    std::string StartTime;
};
TBeaPreview BeaPreview(std::string_view bytes);
TConversion ConvertBea(std::string_view bytes, const TBeaSettings& settings);
TNoticeArgs BeaNotice();
bool BeaHead(std::string_view lines, bool more);

// ---- GE Marquette QRS and MIB -------------------------------------------------------------------
TConversion ConvertMarquetteQrs(std::string_view bytes);
TConversion ConvertMarquetteMib(std::string_view bytes);
bool MarquetteMibHead(std::string_view lines, bool more);

} // namespace tavrin
