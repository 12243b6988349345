/*
 * Finds the leads of a Mortara XML record line by line and turns a chosen lead into samples. parse
 * checks the header, skips to the increment and then alternates between a lead's code and its
 * block of values, noting where the block lies and filling a preview row. convert jumps straight
 * to the noted place, so it needs an earlier successful parse of the same source. Leads, preview
 * rows and rate belong together: a refused parse leaves all of them empty.
 */
#include "fileprep/import/MortaraRecord.h"

#include <algorithm>
#include <climits>

#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/RecordingFormat.h"
#include "fileprep/import/XmlLines.h"
#include "shared/NumberText.h"

namespace pramo {

namespace {

// "Line 13 of the record holds \"2.5\", which is no whole number."
std::string tokenFault(std::uint64_t lineNumber, std::string_view token, shared::NumberFault fault) {
    // Quotes at most 24 characters, so a long run without blanks cannot swell the message; "..."
    // marks a token of 25 or more.
    std::string t(token.substr(0, 24));
    if (token.size() > 24) t += "...";
    return "Line " + std::to_string(lineNumber) + " of the record holds \"" + t + "\", which " +
           shared::NumberFaultText(fault) + ".";
}

// The closing tag: reduced with "/" kept. A value line holds no "/", which spares the reduction.
bool closesDigits(std::string_view line, std::string& scratch) {
    return line.find('/') != std::string_view::npos && ReducedHoldsWord(line, "/digits", true, scratch);
}

} // namespace

// readLeads can return with leads already stored, for example on meeting a seventeenth, so the
// clearing is done here once for all its exits. valuesPerLine_ needs none: readLeads zeroes it
// first and sets it only on success.
std::string TMortaraReader::parse(const ByteSource& src, const TConversionSettings& st) {
    std::string e = readLeads(src, st);
    if (!e.empty()) {
        // A refused record converts nothing, whatever was read before the refusal.
        leads_.clear();
        preview_.clear();
        rate_ = 0;
    }
    return e;
}

std::string TMortaraReader::readLeads(const ByteSource& src, const TConversionSettings&) {
    rate_ = 0;
    valuesPerLine_ = 0;
    leads_.clear();
    preview_.clear();
    const THeaderCheck check = CheckRecordingHeader(rfMortara, src, {});
    if (check.verdict == TCheckVerdict::TooShort) return check.info;
    if (!check.accepted()) return WrongFormatText(check.phrase) + (check.note.empty() ? "" : "\r\n" + check.note);

    TLineScanner lines(src);
    std::string_view line;
    std::string scratch;
    for (int n = 0; n < check.MorIncrementLine; ++n)
        if (!lines.next(line)) return "The record ends at its increment.";

    // The next line whose words hold "code", within `limit` lines (0: up to the end); its first quoted value.
    auto findCode = [&](int limit, std::string& code) {
        for (int n = 0; limit == 0 || n < limit; ++n) {
            if (!lines.next(line)) return false;
            if (ReducedHoldsWord(line, "code", false, scratch)) {
                code = std::string(FirstQuoted(line));
                return true;
            }
        }
        return false;
    };

    std::string code;
    if (!findCode(0, code)) return "The record names no lead (no \"code\" element after the increment).";
    const int vpl = check.MorValuesPerLine;
    // Each turn starts with a code already found and handles one lead. The search for its "digits"
    // line has no limit, unlike the one for the next code.
    for (;;) {
        bool open = false;
        while (!open && lines.next(line)) open = ReducedHoldsWord(line, "digits", false, scratch);
        if (!open) break; // a code without values ends the list
        if (leads_.size() == kMortaraMaxLeads) return "The record holds more than 16 leads.";
        TMortaraLead lead;
        lead.code = code;
        lead.firstLine = lines.count() + 1;
        lead.firstOffset = lines.position();
        std::vector<double> row;
        row.reserve(kMortaraPreview);
        std::size_t index = 0;
        std::string fault;
        bool closed = false;
        // The preview: lines while the position is below 10000 - values per line, never past 10000.
        while (index < static_cast<std::size_t>(kMortaraPreview - vpl)) {
            if (!lines.next(line)) break;
            // Tested before lastWhole, so a closing tag on a line that is not whole still closes
            // the lead.
            if (closesDigits(line, scratch)) {
                closed = true;
                break;
            }
            if (!lines.lastWhole()) { // cut by the end of the file or too long
                lead.cut = true;
                break;
            }
            ++lead.valueLines;
            ForEachBlankToken(line, [&](std::string_view token) {
                // A return here leaves only the current token; the rest of the line still comes
                // through and is passed over by this test.
                if (index >= static_cast<std::size_t>(kMortaraPreview) || !fault.empty()) return;
                if (!token.empty()) {
                    // The preview reads whole numbers.
                    const shared::FieldNumber v = shared::ReadInteger(token, INT32_MIN, INT32_MAX);
                    if (!v) {
                        fault = tokenFault(lines.count(), token, v.fault);
                        return;
                    }
                    // Growing the row fills skipped positions with 0. A line " 5 7" read at
                    // position 100 leaves 100 at 0 and puts 5 at 101 and 7 at 102.
                    row.resize(index + 1, 0.0);
                    row[index] = v.value;
                }
                ++index;
            });
            // One bad value in a preview refuses the whole record, earlier leads included. Lines
            // past the preview are only counted, so their values are first read in convert.
            if (!fault.empty()) return fault;
        }
        row.resize(kMortaraPreview, 0.0); // positions not reached stay 0
        // The rest of the lead up to its closing tag.
        while (!closed && !lead.cut && lines.next(line)) {
            if (closesDigits(line, scratch)) {
                closed = true;
                break;
            }
            if (!lines.lastWhole()) {
                lead.cut = true;
                break;
            }
            ++lead.valueLines;
        }
        // Also covers a source that ends without a closing tag. Such a lead is kept with the lines
        // counted so far, but it is the last one: the next code is sought only after a closed
        // lead.
        if (!closed) lead.cut = true;
        leads_.push_back(std::move(lead));
        preview_.push_back(std::move(row));
        if (!closed || !findCode(kMortaraCodeWindow, code)) break;
    }
    if (leads_.empty()) return "The record holds no lead values (no \"digits\" element after a lead's code).";
    rate_ = check.MorSamplingRate;
    valuesPerLine_ = vpl;
    return {};
}

std::vector<std::vector<double>> TMortaraReader::preview(const ByteSource&, const TConversionSettings&) {
    return preview_;
}

TConversionOutcome TMortaraReader::convert(const ByteSource& src, const TConversionSettings& st, TSampleSink& sink,
                                           const TProgress& progress) {
    TConversionOutcome out;
    TSampleBuffer buf(sink);
    if (leads_.empty()) {
        buf.fail(out, "The record's leads have not been read.");
        return out;
    }
    if (st.channel < 1 || st.channel > channelCount()) {
        buf.fail(out, "The record has no lead " + std::to_string(st.channel) + ".");
        return out;
    }
    const int channel = st.channel;
    const TMortaraLead& lead = leads_[static_cast<std::size_t>(channel - 1)];
    // A zero adjustment of 25 gives 1024. Inverting flips the gain alone: value 100 at gain 2 then
    // becomes -200 + 1024 = 824.
    const double zero = st.zeroAdjust * 4096.0 / 100.0;
    const double gain = st.invert ? -st.gain : st.gain;
    TProgressCounter bar(progress, lead.firstLine + lead.valueLines - 1);
    TLineScanner lines(src, lead.firstOffset);
    std::string_view line;
    std::string fault;
    // The count from parse ends the loop, so neither the closing tag nor a cut line is read as
    // values.
    for (std::uint64_t i = 0; i < lead.valueLines && lines.next(line); ++i) {
        ForEachBlankToken(line, [&](std::string_view token) {
            if (token.empty() || !fault.empty()) return;
            double v;
            if (const auto whole = PlainInteger(token)) {
                // Tokens that PlainInteger does not take go to ReadNumber. Its result d stays in
                // scope in the last branch, which needs the fault it carries.
                v = static_cast<double>(*whole);
            } else if (const shared::FieldNumber d = shared::ReadNumber(token)) {
                v = d.value;
            } else {
                fault = tokenFault(lead.firstLine + i, token, d.fault);
                return;
            }
            // Copying the error into fault makes the remaining tokens of the line fall through.
            if (!buf.add(v * gain + zero, out)) fault = out.error;
        });
        if (!fault.empty()) {
            // An error already set by the buffer is kept; only a token fault still has to be
            // reported.
            if (out.error.empty()) buf.fail(out, fault);
            return out;
        }
        bar.update(lead.firstLine + i);
    }
    if (lead.cut)
        out.note = "Lead " + std::to_string(channel) + " (" + lead.code +
                   ") has no closing tag or a line that is not whole; its whole lines before it were converted.";
    buf.complete(rate_, out);
    return out;
}

} // namespace pramo
