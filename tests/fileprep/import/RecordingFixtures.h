#pragma once
// Recordings written by the tests themselves: EDF/EDF+ files laid out as the public EDF
// description gives them, MIT records (header text and signal file) as the public WFDB
// description of the storage formats gives them, and text exports with a value spoilt.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fixtures {

inline std::string field(const std::string& s, std::size_t n) {
    std::string f = s.substr(0, n);
    f.resize(n, ' ');
    return f;
}

inline void putLe16(std::string& out, int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
}

// A sample file's bytes: the words, then the trailer (rate, rate, 11, 111).
inline std::string sampleFileBytes(const std::vector<std::int16_t>& words, int rate) {
    std::string out;
    for (int w : words) putLe16(out, w);
    for (int w : {rate, rate, 11, 111}) putLe16(out, w);
    return out;
}

struct EdfSignal {
    std::string label = "ECG", transducer = "AgAgCl electrodes", dimension = "uV";
    std::string physMin = "-1000", physMax = "1000", digMin = "-32768", digMax = "32767";
    int samplesPerRecord = 500;
    // Digital value of sample k of this signal (k counts over the whole recording).
    std::vector<int> values;
    bool annotations = false; // EDF+ time-keeping annotations in this signal
};

struct EdfFile {
    std::string version = "0";
    std::string patient = "X X X X", recording = "Startdate 14-DEC-2026 X X X";
    std::string date = "14.12.26", time = "10.20.30";
    std::string reserved; // "EDF+C" for EDF+
    std::string duration = "1";
    int records = 10; // of the whole recording
    std::vector<EdfSignal> channels;
    // EDF+D: the records of the whole recording that the file holds (from 0), each with its own onset;
    // empty: every record.
    std::vector<int> kept;
    // The text each written record's time-keeping annotation begins with, in place of "+" and its onset
    // (a record beyond the list keeps its onset).
    std::vector<std::string> onsets;

    std::vector<int> written() const {
        if (!kept.empty()) return kept;
        std::vector<int> all;
        for (int r = 0; r < records; ++r) all.push_back(r);
        return all;
    }

    std::string header() const {
        const std::size_t ns = channels.size();
        std::string h = field(version, 8) + field(patient, 80) + field(recording, 80) + field(date, 8) + field(time, 8) +
                        field(std::to_string(256 * (ns + 1)), 8) + field(reserved, 44) +
                        field(std::to_string(written().size()), 8) + field(duration, 8) + field(std::to_string(ns), 4);
        for (const auto& s : channels) h += field(s.annotations ? "EDF Annotations" : s.label, 16);
        for (const auto& s : channels) h += field(s.annotations ? "" : s.transducer, 80);
        for (const auto& s : channels) h += field(s.annotations ? "" : s.dimension, 8);
        for (const auto& s : channels) h += field(s.physMin, 8);
        for (const auto& s : channels) h += field(s.physMax, 8);
        for (const auto& s : channels) h += field(s.digMin, 8);
        for (const auto& s : channels) h += field(s.digMax, 8);
        for (std::size_t i = 0; i < ns; ++i) h += field("", 80);
        for (const auto& s : channels) h += field(std::to_string(s.samplesPerRecord), 8);
        for (std::size_t i = 0; i < ns; ++i) h += field("", 32);
        return h;
    }

    std::string bytes() const {
        std::string out = header();
        const double dur = std::strtod(duration.c_str(), nullptr);
        const std::vector<int> rs = written();
        for (std::size_t w = 0; w < rs.size(); ++w)
            for (const auto& s : channels) {
                const int r = rs[w];
                if (s.annotations) {
                    char tal[64];
                    std::snprintf(tal, sizeof tal, "+%g", r * dur);
                    std::string t = (w < onsets.size() ? onsets[w] : std::string(tal)) + "\x14\x14";
                    t += '\0';
                    t.resize(static_cast<std::size_t>(2 * s.samplesPerRecord), '\0');
                    out += t;
                    continue;
                }
                for (int k = 0; k < s.samplesPerRecord; ++k) {
                    const std::size_t i = static_cast<std::size_t>(r * s.samplesPerRecord + k);
                    putLe16(out, i < s.values.size() ? s.values[i] : 0);
                }
            }
        return out;
    }
};

// A digital ECG-like wave: a narrow peak every `period` samples on a slow sine.
inline std::vector<int> wave(int n, int period, int amplitude, int phase = 0) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int d = (i + phase) % period;
        double x = 0.1 * amplitude * std::sin(2 * M_PI * i / (7.3 * period));
        if (d < 6) x += amplitude * (1.0 - d / 6.0);
        v[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(x)) - 7 * (i % 3);
    }
    return v;
}

// A med-NATIC export of 3000 one-second lines of two values, the second value of line `at` written `odd`.
inline std::string medNaticExport(int at, const std::string& odd) {
    std::string text;
    for (int line = 1; line <= 3000; ++line)
        text += "12:00:" + std::to_string(10 + line % 50) + "\t0,000001\t" + (line == at ? odd : "0,000002") + "\r\n";
    return text;
}

// A DSI Ponemah ASCII export of two channels at 250 Hz: a header of six lines, then 3000 data lines,
// the value of channel 2 of data line `at` written `odd` (data line 1 is line 7 of the file).
inline std::string dsiAsciiExport(int at, const std::string& odd) {
    std::string text = "Ponemah export\n2004-03-12\nConversion: ASCII\nunits mV\nchannels 2\n---\n";
    for (int line = 1; line <= 3000; ++line) {
        char t[64];
        std::snprintf(t, sizeof t, "%.3f -20 %s\n", line * 0.004, line == at ? odd.c_str() : "0.5");
        text += t;
    }
    return text;
}

// One ECG signal at 500 Hz, 30 records of 1 s, a beat every 0.8 s; starts 14.12.26 at 10.20.30.
inline EdfFile beatingEcg() {
    EdfFile e;
    e.records = 30;
    EdfSignal ecg;
    ecg.values = wave(500 * 30, 400, 20000);
    e.channels = {ecg};
    return e;
}

// An EDF+ file of 12 s with its annotation signal between two signals: "ECG" (500 Hz), the
// annotations and "Resp".
inline EdfFile edfWithAnnotations() {
    EdfFile e;
    e.reserved = "EDF+C";
    e.records = 12;
    EdfSignal ecg;
    ecg.values = wave(500 * 12, 400, 20000);
    EdfSignal annot;
    annot.annotations = true;
    annot.samplesPerRecord = 30;
    EdfSignal resp = ecg;
    resp.label = "Resp";
    e.channels = {ecg, annot, resp};
    return e;
}

// MIT signal file bytes of frames (values[frame][signal]) in one storage format.
inline std::string mitSignalBytes(const std::vector<std::vector<int>>& frames, int format,
                                  const std::vector<int>& initial = {}) {
    std::string out;
    std::vector<int> stream;
    for (const auto& f : frames)
        for (int v : f) stream.push_back(v);
    const std::size_t ns = frames.empty() ? 1 : frames[0].size();
    std::vector<int> prev = initial;
    prev.resize(ns, 0);
    switch (format) {
    case 16:
        for (int v : stream) putLe16(out, v);
        break;
    case 61:
        for (int v : stream) {
            const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
            out += static_cast<char>(u >> 8);
            out += static_cast<char>(u & 0xFF);
        }
        break;
    case 80:
        for (int v : stream) out += static_cast<char>(static_cast<std::uint8_t>(v + 128));
        break;
    case 8:
        for (std::size_t i = 0; i < stream.size(); ++i) {
            const std::size_t s = i % ns;
            out += static_cast<char>(static_cast<std::int8_t>(stream[i] - prev[s]));
            prev[s] = stream[i];
        }
        break;
    case 212:
        for (std::size_t i = 0; i < stream.size(); i += 2) {
            const int a = stream[i] & 0xFFF;
            const int b = i + 1 < stream.size() ? stream[i + 1] & 0xFFF : 0;
            out += static_cast<char>(a & 0xFF);
            out += static_cast<char>(((a >> 8) & 0x0F) | ((b >> 8) << 4));
            if (i + 1 < stream.size()) out += static_cast<char>(b & 0xFF);
        }
        break;
    }
    return out;
}

} // namespace fixtures
