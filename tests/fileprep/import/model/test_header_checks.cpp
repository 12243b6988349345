#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "RecordingFixtures.h"
#include "fileprep/import/HeaderChecks.h"
#include "fileprep/import/RecordingFormat.h"
#include "platform/sys/PathText.h"

using namespace pramo;

namespace {

std::string le16(int v) {
    std::string s;
    fixtures::putLe16(s, v);
    return s;
}
std::string le32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string edfHeader(const std::string& version = "0", const std::string& ns = "1") {
    fixtures::EdfFile e;
    e.version = version;
    e.channels.resize(1);
    std::string h = e.header();
    h.replace(252, 4, fixtures::field(ns, 4));
    return h;
}

std::string acq(std::uint32_t version, int channels) {
    return le16(0) + le32(version) + le32(0) + le16(channels) + std::string(100, '\0');
}

std::string wav(std::uint32_t rate, int channels, int bits, std::uint32_t fmtLen = 16, int extLen = 0) {
    std::string s = "RIFF" + le32(1000) + "WAVE" + "fmt " + le32(fmtLen) + le16(1) + le16(channels) + le32(rate) +
                    le32(rate * 2) + le16(2) + le16(bits);
    if (fmtLen != 16) s += le16(extLen) + std::string(static_cast<std::size_t>(extLen), '\0');
    return s + "data" + le32(8) + std::string(8, '\0');
}

std::string riff(const std::string& chunks) { return "RIFF" + le32(4 + static_cast<std::uint32_t>(chunks.size())) + "WAVE" + chunks; }

// A format chunk of the extensible format: mono at 8000 Hz, the sub-format's tag and the GUID's rest.
std::string extensible(int bits, int subFormat) {
    return "fmt " + le32(40) + le16(0xFFFE) + le16(1) + le32(8000) + le32(8000 * static_cast<std::uint32_t>(bits / 8)) +
           le16(bits / 8) + le16(bits) + le16(22) + le16(bits) + le32(4) + le16(subFormat) +
           std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);
}

std::string dsi(std::uint32_t id, const std::vector<std::pair<int, int>>& channels) {
    std::string s = le32(id);
    s.resize(id == 0xAA5555A5u ? 193 : 201, '\0');
    s += le16(static_cast<int>(channels.size()));
    for (auto [enable, div] : channels) s += std::string(1, static_cast<char>(enable)) + '\0' + le16(div) + std::string(8, '\0');
    return s;
}

std::string lines(const std::vector<std::string>& ls) {
    std::string s;
    for (const auto& l : ls) s += l + "\r\n";
    return s;
}

std::string mortara(int annotatedLine, const std::string& increment, int valuesPerLine, int lead1Lines) {
    std::vector<std::string> ls;
    for (int i = 1; i < annotatedLine; ++i) ls.push_back("<?xml version=\"1.0\"?>");
    ls.push_back("<AnnotatedECG xmlns=\"urn:hl7-org:v3\">");
    ls.push_back("<sequence>");
    ls.push_back("<increment value=\"" + increment + "\" unit=\"s\"/>");
    ls.push_back("<digits>");
    std::string values;
    for (int i = 0; i < valuesPerLine; ++i) values += "12 ";
    for (int i = 0; i < lead1Lines; ++i) ls.push_back(values);
    ls.push_back("</digits>");
    ls.push_back("<digits>");
    ls.push_back(values);
    ls.push_back("</AnnotatedECG>");
    return lines(ls);
}

const std::string kMitHeader = "100 2 360 650000\r\n100.dat 212 200 11 1024 995 -22131 0 MLII\r\n"
                               "100.dat 212 200 11 1024 1011 20052 0 V5\r\n# 69 M 1085 1629 x1\r\n";

TCheckContext context(const std::string& name, bool signalFileThere = true) {
    TCheckContext c;
    c.fileName = "/rec/" + name;
    c.folder = "/rec";
    c.findFile = [signalFileThere](const std::string& folder, const std::string& n) -> std::optional<std::string> {
        if (!signalFileThere) return std::nullopt;
        return folder + "/" + n;
    };
    return c;
}

THeaderCheck check(int code, const std::string& bytes, const TCheckContext& c = context("x.edf")) {
    return CheckRecordingHeader(code, MemorySource(bytes), c);
}

// One valid file of every format, with the name it is checked under.
std::map<int, std::pair<std::string, std::string>> validFiles() {
    std::map<int, std::pair<std::string, std::string>> m;
    m[rfAdcMultichannel] = {"rec.CH3", std::string(8000, '\1')};
    m[rfBinary] = {"a.bfd", std::string(8000, '\0')};
    m[rfVitaport] = {"a.vpd", std::string(8000, '\0')};
    m[rfEdf] = {"a.edf", edfHeader()};
    m[rfText] = {"a.txt", std::string(8000, '1')};
    m[rfEmbla] = {"a.ebm", std::string(8000, '\0')};
    m[rfRaw] = {"a.raw", std::string(8000, '\0')};
    m[rfAcq] = {"a.acq", acq(38, 2)};
    m[rfCsv] = {"a.csv", "1000;0.25\r\n1001;0.5\r\n"};
    m[rfEdf90] = {"a.rec", edfHeader()};
    m[rfWdq] = {"a.wdq", std::string(6, '\0') + le16(20) + std::string(10, '\0') + le16(0x8001) + std::string(10, '\0')};
    m[rfMit] = {"100.hea", kMitHeader};
    m[rfCva] = {"a.cva", " VAGMS210 and more"};
    m[rfSon] = {"a.smr", std::string(2, '\0') + "(C) CED 87 and more"};
    m[rfPoly5] = {"a.s00", "POLY SAMPLE FILE version 2.03\r\n\x1a"};
    m[rfDquest] = {"a.101", "WD and more"};
    m[rfDyna] = {"a.xml", lines({"<?xml version=\"1.0\"?>", "<rstechmedic>", "<version number=\"1.01\">", "</rstechmedic>"})};
    m[rfMedNatic] = {"a.txt", lines({"08:15:30\t12\t13", "08:15:31\t12\t13"})};
    m[rfDsi] = {"a.raw", dsi(0xAA5555A5u, {{1, 1}, {0, 2}, {1, 1}})};
    m[rfDsiAscii] = {"a.ascii", lines({"Subject", "Date", "Conversion: 1 mV", "1 2 3"})};
    m[rfWav] = {"a.wav", wav(8000, 1, 16)};
    m[rfMortara] = {"a.xml", mortara(2, "0.002", 255, 40)};
    m[rfCustoMed] = {"a.bin", std::string(540000 * 4, '\0')};
    return m;
}

} // namespace

TEST(HeaderChecks, ValidFilesOfEveryFormatAreAccepted) {
    for (const auto& [code, file] : validFiles()) {
        SCOPED_TRACE(code);
        const THeaderCheck c = check(code, file.second, context(file.first));
        EXPECT_EQ(c.verdict, TCheckVerdict::Accepted) << c.note;
    }
}

TEST(HeaderChecks, EveryTruncationIsAnsweredWithoutReadingPastTheEnd) {
    for (const auto& [code, file] : validFiles()) {
        SCOPED_TRACE(code);
        const std::string& bytes = file.second;
        const TCheckContext ctx = context(file.first);
        // Every length for small files; for the long size-only files every length near the limits
        // and a stride between.
        std::vector<std::size_t> lengths;
        if (bytes.size() <= 20000) {
            for (std::size_t n = 0; n < bytes.size(); ++n) lengths.push_back(n);
        } else {
            for (std::size_t n = 0; n < bytes.size(); n += n < 4096 ? 1 : 997) lengths.push_back(n);
            for (std::size_t n = bytes.size() - 64; n < bytes.size(); ++n) lengths.push_back(n);
        }
        for (std::size_t n : lengths) {
            const std::string cut = bytes.substr(0, n);
            const THeaderCheck c = CheckRecordingHeader(code, MemorySource(cut), ctx);
            ASSERT_TRUE(c.verdict == TCheckVerdict::Accepted || c.verdict == TCheckVerdict::Refused ||
                        c.verdict == TCheckVerdict::TooShort)
                << n;
            // The fixed-size checks cannot accept a file shorter than the bytes they read.
            const std::map<int, std::size_t> reads = {{rfEdf, 256}, {rfAcq, 12}, {rfWav, 40}, {rfDsi, 223}, {rfWdq, 20}, {rfCva, 9}, {rfSon, 12}, {rfPoly5, 31}};
            if (reads.count(code) && n < reads.at(code)) {
                EXPECT_FALSE(c.accepted()) << n;
            }
        }
    }
}

TEST(HeaderChecks, Edf) {
    EXPECT_TRUE(check(rfEdf, edfHeader("0       ", "4   ")).accepted());
    EXPECT_TRUE(check(rfEdf, edfHeader("0", "36")).accepted());
    EXPECT_FALSE(check(rfEdf, edfHeader("0", "37")).accepted());
    EXPECT_FALSE(check(rfEdf, edfHeader("0", "0")).accepted());
    EXPECT_FALSE(check(rfEdf, edfHeader("51", "1")).accepted());
    // A BDF header: the version field holds no digits.
    std::string bdf = edfHeader();
    bdf.replace(0, 8, "\xFF" "BIOSEMI");
    EXPECT_EQ(check(rfEdf, bdf).verdict, TCheckVerdict::Refused);
    EXPECT_EQ(check(rfEdf, bdf).phrase, "a European Data Format (EDF/EDF+)");
    EXPECT_EQ(check(rfEdf90, bdf, context("old.rec")).phrase, "a European Data Format (EDF90)");
    EXPECT_EQ(check(rfEdf, bdf, context("x.dat")).verdict, TCheckVerdict::OtherExtension);
}

// The EDF check says which part of the header failed: only a signal count is named to the user.
TEST(HeaderChecks, EdfHeaderFaultNamesThePart) {
    using Part = TEdfHeaderFault::Part;
    const struct {
        const char* what;
        std::string bytes;
        Part part;
    } cases[] = {
        {"an EDF header", edfHeader(), Part::None},
        {"an empty file", "", Part::Length},
        {"100 bytes", std::string(100, '0'), Part::Length},
        {"no version", edfHeader("X", "1"), Part::Version},
        {"140 signals", edfHeader("0", "140"), Part::SignalCount},
        {"a signal count of letters", edfHeader("0", "ab"), Part::SignalCount},
    };
    for (const auto& c : cases) {
        const TEdfHeaderFault f = EdfHeaderFault(MemorySource(c.bytes));
        EXPECT_EQ(f.part, c.part) << c.what;
        EXPECT_EQ(f.text.empty(), c.part == Part::None) << c.what;
    }
}

// Each refusal of a header that is of the format says why; a file that is not (no version) is only
// said not to be.
TEST(HeaderChecks, RefusalsOfHeadersOfTheFormatNameTheirReason) {
    const struct {
        const char* what;
        int code;
        std::string bytes;
        const char* context;
        const char* note;
    } cases[] = {
        {"EDF of 140 signals", rfEdf, edfHeader("0", "140"), "psg.edf", "The number of signals must be 1 to 36."},
        {"EDF90 of 37 signals", rfEdf90, edfHeader("0", "37"), "old.rec", "The number of signals must be 1 to 36."},
        {"EDF of 0 signals", rfEdf, edfHeader("0", "0"), "x.edf", "The number of signals must be 1 to 36."},
        {"EDF without a version", rfEdf, edfHeader("X", "140"), "x.edf", ""},
        // Version 31 and one channel, high byte first.
        {"AcqKnowledge 3 of a Macintosh", rfAcq,
         std::string("\0\x28\0\0\0\x1F\0\0\0\x80\0\x01", 12) + std::string(100, '\0'), "x.acq",
         "The file is in Macintosh byte order (high byte first), which this reader does not read."},
        {"AcqKnowledge 4", rfAcq, acq(84, 2), "x.acq", ""},
    };
    for (const auto& c : cases) {
        const THeaderCheck r = check(c.code, c.bytes, context(c.context));
        EXPECT_EQ(r.verdict, TCheckVerdict::Refused) << c.what;
        EXPECT_EQ(r.note, c.note) << c.what;
    }
}

TEST(HeaderChecks, BinaryFormats) {
    EXPECT_FALSE(check(rfBinary, std::string(7998, '\0')).accepted());
    EXPECT_TRUE(check(rfBinary, std::string(8000, '\0')).accepted());
    EXPECT_TRUE(check(rfBinary, std::string(8001, '\0')).accepted());
    EXPECT_FALSE(check(rfRaw, le32(0xAA5555AAu) + std::string(9000, '\0')).accepted());
    EXPECT_FALSE(check(rfAcq, acq(29, 2)).accepted());
    EXPECT_FALSE(check(rfAcq, acq(51, 2)).accepted());
    EXPECT_TRUE(check(rfAcq, acq(30, 128)).accepted());
    EXPECT_FALSE(check(rfAcq, acq(30, 0)).accepted());
    EXPECT_FALSE(check(rfAcq, acq(30, 129)).accepted());
    EXPECT_EQ(check(rfAcq, acq(3, 1)).phrase, "an AcqKnowledge\x99 (ver.<4.0) format");
    // CODAS with a header length of 0 or 1 cannot look two bytes before it.
    EXPECT_FALSE(check(rfWdq, std::string(6, '\0') + le16(1) + std::string(20, '\0')).accepted());
    EXPECT_FALSE(check(rfPoly5, "POLYX SAMPLE FILE version 2.03\r\n").accepted());
    EXPECT_TRUE(check(rfPoly5, "POLY " + std::string(26, 'x')).accepted());
}

// Every refusal of a WAV file says in words what stands in the file in place of what is needed.
TEST(HeaderChecks, WavRefusalsSayWhy) {
    EXPECT_TRUE(check(rfWav, wav(8000, 1, 16, 18, 0)).accepted());
    const std::string good = wav(8000, 1, 16);
    std::string floatTag = good;
    floatTag[20] = 3;
    // wav() gives every file a RIFF size of 1000, which shows the short ones cut; this one says 52 bytes.
    std::string list = good;
    list.replace(36, 4, "LIST");
    list.replace(4, 4, le32(44));
    std::string binaryChunk = good;
    binaryChunk.replace(36, 4, std::string("da\0\xFF", 4));
    const std::string cut = "It ends inside its format chunk.";
    const struct {
        const char* what;
        std::string file;
        std::string note;
    } cases[] = {
        {"RIFX", "RIFX" + good.substr(4), "It does not begin with \"RIFF\" and \"WAVE\" as a WAV file does."},
        {"AVI", "RIFF" + good.substr(4, 4) + "AVI " + good.substr(12),
         "It does not begin with \"RIFF\" and \"WAVE\" as a WAV file does."},
        {"8 bytes", good.substr(0, 8), "It does not begin with \"RIFF\" and \"WAVE\" as a WAV file does."},
        {"float samples", floatTag, "Its sound is not stored as plain PCM samples: the format tag is 3, not 1."},
        {"cut in the tag", good.substr(0, 21), cut},
        {"stereo", wav(8000, 2, 16), "It holds 2 sound channels; only a mono recording (one channel) can be read."},
        {"cut in the channels", good.substr(0, 23), cut},
        {"11025 Hz", wav(11025, 1, 16), "Its sampling rate of 11025 Hz is no multiple of 500 Hz."},
        {"cut in the rate", good.substr(0, 27), cut},
        {"8 bits", wav(8000, 1, 8), "Its samples have 8 bits; only 16-bit samples can be read."},
        {"24 bits", wav(8000, 1, 24), "Its samples have 24 bits; only 16-bit samples can be read."},
        {"cut in the bits", good.substr(0, 35), cut},
        {"cut in the extension length", wav(8000, 1, 16, 18, 0).substr(0, 37),
         "It was cut short inside its format chunk: its RIFF header announces 1008 bytes, but the file holds only 37."},
        {"LIST and no data", list, "It has no \"data\" chunk of samples; its chunks are \"fmt \", \"LIST\"."},
        {"bytes no screen shows", binaryChunk,
         "Where the chunk after its \"fmt \" chunk should begin, at offset 36, stand the bytes \"da<00><FF>\", which "
         "name no chunk, so the \"data\" chunk of its samples cannot be found."},
        {"cut before the data", good.substr(0, 38),
         "It was cut short before the \"data\" chunk of its samples: its RIFF header announces 1008 bytes, but the file "
         "holds only 38, ending inside the header of the chunk after its \"fmt \" chunk."},
        {"cut in a chunk before the data", good.substr(0, 36) + "LIST" + le32(100) + "abc",
         "It was cut short inside its \"LIST\" chunk, before the \"data\" chunk of its samples: its RIFF header "
         "announces 1008 bytes, but the file holds only 47."},
        {"no format chunk", riff("bext" + le32(4) + "abcd" + "data" + le32(2) + "xx"),
         "It has no format chunk (\"fmt \") that tells how its sound is stored; its chunks are \"bext\", \"data\"."},
        {"format chunk of 14 bytes", riff("fmt " + le32(14) + good.substr(20, 14) + "data" + le32(2) + "xx"),
         "Its format chunk holds 14 bytes, fewer than the 16 of any PCM format."},
        {"extensible, float", riff(extensible(16, 3) + "data" + le32(2) + "xx"),
         "Its sound is stored in the extensible format with sub-format 3, not as plain PCM samples (sub-format 1)."},
        {"extensible, 24 bits", riff(extensible(24, 1) + "data" + le32(3) + "xxx"),
         "Its samples have 24 bits (extensible format); only 16-bit samples can be read."},
        {"extensible, 18 bytes", riff("fmt " + le32(18) + le16(0xFFFE) + good.substr(22, 14) + le16(0) + "data" + le32(2) + "xx"),
         "Its format chunk of the extensible format holds 18 bytes, fewer than the 40 that format needs."},
        {"no samples", "RIFF" + le32(36) + good.substr(8, 32) + le32(0), "Its \"data\" chunk holds no samples."},
    };
    for (const auto& c : cases) {
        const THeaderCheck r = check(rfWav, c.file);
        EXPECT_EQ(r.verdict, TCheckVerdict::Refused) << c.what;
        EXPECT_EQ(r.note, c.note) << c.what;
    }
}

TEST(HeaderChecks, CustoMedLength) {
    const auto c1 = check(rfCustoMed, std::string(539991ull * 4, '\0'));
    EXPECT_EQ(c1.verdict, TCheckVerdict::TooShort);
    EXPECT_EQ(c1.info, "The selected Custo med\x99 record is too short!");
    EXPECT_TRUE(check(rfCustoMed, std::string(540000ull * 4, '\0')).accepted());
    EXPECT_EQ(check(rfCustoMed, std::string(540001ull * 4, '\0')).verdict, TCheckVerdict::Refused);
}

TEST(HeaderChecks, DsiChannelTable) {
    const auto c = check(rfDsi, dsi(0xAA5555A5u, {{1, 1}, {0, 1}, {1, 2}}));
    EXPECT_EQ(c.verdict, TCheckVerdict::Refused);
    EXPECT_EQ(c.note, "Sampling rate MUST be the same in all channels.");
    EXPECT_EQ(c.AdcChannelCount, 2);
    EXPECT_TRUE(check(rfDsi, le32(0x51AAAA55u)).accepted());
    std::vector<std::pair<int, int>> many(130, {1, 1});
    EXPECT_FALSE(check(rfDsi, dsi(0xAA5555AAu, many)).accepted());
    many.resize(129);
    EXPECT_TRUE(check(rfDsi, dsi(0xAA5555AAu, many)).accepted());
}

TEST(HeaderChecks, AdcNameAndLength) {
    EXPECT_EQ(check(rfAdcMultichannel, std::string(8000, '\0'), context("rec.CH3")).AdcChannelCount, 3);
    EXPECT_FALSE(check(rfAdcMultichannel, std::string(8000, '\0'), context("x.CH9")).accepted());
    EXPECT_EQ(check(rfAdcMultichannel, std::string(8000, '\0'), context("x.CH9")).phrase, "a multichannel binary format");
    EXPECT_FALSE(check(rfAdcMultichannel, std::string(8000, '\0'), context("x.CH0")).accepted());
    EXPECT_FALSE(check(rfAdcMultichannel, std::string(7998, '\0'), context("x.CH2")).accepted());
}

TEST(HeaderChecks, Csv) {
    const auto c = check(rfCsv, "1000;0.25\r\n");
    ASSERT_TRUE(c.accepted());
    EXPECT_EQ(c.CsvSeparator, ';');
    EXPECT_EQ(c.ColumnCount, 2);
    EXPECT_FALSE(check(rfCsv, "Time;ECG\r\n").accepted());
    EXPECT_EQ(check(rfCsv, "1000;0,25,3\r\n").CsvSeparator, ';');
    EXPECT_FALSE(check(rfCsv, "1000\r\n").accepted());
    EXPECT_TRUE(check(rfCsv, "1" + std::string(254, ',') + "\r\n").accepted());
    EXPECT_FALSE(check(rfCsv, "1" + std::string(255, ',') + "\r\n").accepted());
}

TEST(HeaderChecks, Mit) {
    EXPECT_TRUE(check(rfMit, kMitHeader, context("100.hea")).accepted());
    EXPECT_EQ(check(rfMit, kMitHeader, context("100.hea")).SignalFilePath, "/rec/100.dat");
    EXPECT_EQ(check(rfMit, "100/2 3 250\r\n", context("100.hea")).note, "The file is a multi-segment record!");
    const auto frac = check(rfMit, "100 2 360.5\r\n100.dat 212\r\n100.dat 212\r\n", context("100.hea"));
    EXPECT_FALSE(frac.accepted());
    EXPECT_EQ(frac.note, "The sampling frequency 360.5 Hz is not a whole number.");
    EXPECT_EQ(check(rfMit, kMitHeader, context("100.hea", false)).note,
              "File " + platform::sys::pathInText("/rec/100.dat") + " is missing.");
    EXPECT_EQ(check(rfMit, "100 1 360\r\n100.dat 311 200\r\n", context("100.hea")).note, "Format 311 is not supported.");
    EXPECT_TRUE(check(rfMit, "# made by hand\r\n\r\n" + kMitHeader, context("100.hea")).accepted());
    EXPECT_FALSE(check(rfMit, "100 1 360\r\n../x.dat 16\r\n", context("100.hea")).accepted());
    EXPECT_FALSE(check(rfMit, "100 33 360\r\n", context("100.hea")).accepted());
    EXPECT_EQ(check(rfMit, "# comments only\r\n", context("100.hea")).verdict, TCheckVerdict::Refused);
    EXPECT_EQ(check(rfMit, "# comments only\r\n", context("100.hea")).note, "The file holds no record line.");
}

TEST(HeaderChecks, DynaVisionMedNaticDsiAscii) {
    const std::string dyna = lines({"<?xml?>", "<rstechmedic>", "<version number=\"1.02\">"});
    EXPECT_EQ(check(rfDyna, dyna).phrase, "a Dyna-Vision\x99 XML ver. 1.01 format");
    EXPECT_EQ(check(rfDyna, lines({"<?xml?>", "<other>"})).phrase, "a Dyna-Vision\x99 XML format");
    EXPECT_TRUE(check(rfMedNatic, "08:15:30\t1\r\n").accepted());
    EXPECT_FALSE(check(rfMedNatic, "8:15:30\t1\r\n").accepted());
    EXPECT_FALSE(check(rfMedNatic, "25:00:00\t1\r\n").accepted());
    EXPECT_FALSE(check(rfMedNatic, "12\t1\r\n").accepted());
    std::vector<std::string> ls(99, "x");
    ls.push_back("Conversion: 1");
    EXPECT_TRUE(check(rfDsiAscii, lines(ls)).accepted());
    ls.insert(ls.begin(), "x");
    EXPECT_FALSE(check(rfDsiAscii, lines(ls)).accepted());
}

TEST(HeaderChecks, Mortara) {
    const auto c = check(rfMortara, mortara(2, "0.002", 255, 40));
    ASSERT_TRUE(c.accepted());
    EXPECT_EQ(c.MorSamplingRate, 500);
    EXPECT_EQ(c.MorValuesPerLine, 255);
    EXPECT_EQ(c.MorIncrementLine, 4);
    EXPECT_TRUE(check(rfMortara, mortara(9, "0.002", 255, 40)).accepted());
    EXPECT_FALSE(check(rfMortara, mortara(10, "0.002", 255, 40)).accepted());
    EXPECT_FALSE(check(rfMortara, mortara(2, "0", 255, 40)).accepted());
    EXPECT_FALSE(check(rfMortara, mortara(2, "0.002", 0, 40)).accepted());
    const auto shortRecord = check(rfMortara, mortara(2, "0.002", 255, 10));
    EXPECT_EQ(shortRecord.verdict, TCheckVerdict::TooShort);
    EXPECT_EQ(shortRecord.info, "The selected Mortara\x99 holter record is too short!");
    // No digits element after the increment.
    EXPECT_FALSE(check(rfMortara, lines({"<AnnotatedECG>", "<increment value=\"0.002\"/>", "x", "y"})).accepted());
}
