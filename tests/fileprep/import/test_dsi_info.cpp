// The DSI Ponemah raw file-information window: its rows for the three header variants and the
// duration of variants 2 and 3 from the time table (the last record's time / 1000 in microseconds).
// Expected values by hand from the bytes written here and in tests/fileprep/import/dsi_reference.py.
#include <gtest/gtest.h>

#include <cstring>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "ReaderTables.h"
#include "fileprep/core/Variable.h"
#include "fileprep/import/DsiInfoWindow.h"
#include "fileprep/import/DsiWindow.h"
#include "platform/sys/PathText.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

using namespace pramo;

namespace {

void putLe(std::string& s, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A variant-2 or -3 recording: 7.3.2024 08:05:09, 2 physical channels of which the second is
// enabled (label "ECG"), 400 Hz, one block of 100 frames, then time-table records with the given
// times and `tail` bytes of a cut record.
std::string extended(int variant, const std::vector<std::int64_t>& times, int tail = 0) {
    const int v = variant == 2 ? 116 : 124;
    std::string h;
    h += variant == 2 ? std::string("\xA5\x55\x55\xAA", 4) : std::string("\xAA\x55\x55\xAA", 4);
    h += '\x07';                   // day
    h += '\x03';                   // month
    putLe(h, 2024, 2);             // year
    h += std::string("\0\x09\x05\x08", 4); // not used, second, minute, hour
    putLe(h, 0, 4);
    h += std::string("op {7}").append(34, '\0');
    putLe(h, 0, 8); // time-table offset, patched below
    h += std::string("key (B) #1").append(static_cast<std::size_t>(v - 10), '\0');
    const float rate = 400;
    std::uint32_t bits;
    std::memcpy(&bits, &rate, 4);
    putLe(h, bits, 4);
    h.append(9, '\0');
    putLe(h, 2, 2);
    for (int c = 0; c < 2; ++c) {
        h += c == 1 ? '\x01' : '\0'; // enabled
        h += '\0';                   // decimals
        putLe(h, 1, 2);              // rate divider
        h.append(8, '\0');
    }
    for (int c = 0; c < 2; ++c) {
        const float scale = 1;
        std::memcpy(&bits, &scale, 4);
        putLe(h, 0, 4);
        putLe(h, bits, 4);
        h += std::string(c == 1 ? "ECG" : "P").append(c == 1 ? 6 : 8, '\0');
    }
    std::string block(16, '\0');
    putLe(block, 200, 4); // L: 100 frames of the one enabled channel
    block.append(2 * 2 + 2, '\0');
    for (int i = 0; i < 100; ++i) putLe(block, static_cast<std::uint64_t>(i % 10 * 100), 2);
    const std::uint64_t end = h.size() + block.size();
    for (int i = 0; i < 8; ++i) h[56 + i] = static_cast<char>((end >> (8 * i)) & 0xFF);
    std::string table;
    for (std::int64_t t : times) {
        table.append(9, '\0');
        putLe(table, static_cast<std::uint64_t>(t), 8);
        table.append(8, '\0');
    }
    table.append(static_cast<std::size_t>(tail), '\x7F');
    return h + block + table;
}

TDsiHeader parsed(const std::string& bytes) {
    MemorySource src(bytes);
    TDsiReader r;
    EXPECT_EQ(r.parse(src, {}), "");
    return r.header();
}

} // namespace

TEST(DsiInfo, DurationComesFromTheLastWholeTimeTableRecord) {
    struct Case {
        int variant;
        std::vector<std::int64_t> times;
        int tail;
        const char* expected;
    } cases[] = {
        // 3,723,000,000,000 / 1000 = 3,723,000,000 us = 3723 s = 1 h 2 min 3 s.
        {3, {0, 1000, 3723000000000}, 0, "1:2:3"},
        // 90,061 s = 25 h 1 min 1 s: the hours go on past a day.
        {2, {90061000000000}, 0, "25:1:1"},
        // 59,999,999,999 -> 59,999,999 us: whole seconds only.
        {3, {59999999999}, 0, "0:0:59"},
        // A cut record after the last whole one (5 s) is not read.
        {2, {0, 5000000000}, 24, "0:0:5"},
        // No whole record, or a negative time: no duration.
        {3, {}, 0, ""},
        {2, {}, 13, ""},
        {2, {-1000000000}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const TDsiHeader h = parsed(extended(c.variant, c.times, c.tail));
        EXPECT_EQ(DsiDurationText(h), c.expected);
        const TInfoPage page = DsiInfo(h, "/data/rec.raw");
        ASSERT_EQ(page.file.size(), 6u);
        EXPECT_EQ(page.file[5], (std::pair<std::string, std::string>("Record duration (h:m:s)", c.expected)));
    }
}

TEST(DsiInfo, RowsOfEachVariant) {
    struct Case {
        std::string bytes;
        std::vector<std::pair<std::string, std::string>> rows;
        std::vector<std::string> memo;
    } cases[] = {
        // dsi_v1.bin: 29.2.2020 13:45:07, 3 of 8 channels, interval 20 x 0.1 ms; "{" and "}" are dropped
        // from the user ID, the key keeps its brackets.
        {readertables::fixtureBytes("dsi_v1.bin"),
         {{"Record started (date   time)", "29.2.2020   13:45:07"},
          {"File format (header ID)", "8 ch. format (55AAAA51)"},
          {"Num. of physical channels", "8"},
          {"Num. of enabled channels", "3"},
          {"Sampling frequency", "500 Hz"}},
         {"User ID: ", "user-1 x", " ", "Software key content:", "key (A)"}},
        {extended(2, {3723000000000}),
         {{"Record started (date   time)", "7.3.2024   08:05:09"},
          {"File format (header ID)", "extended, V4.10 and on (AA5555A5)"},
          {"Num. of physical channels", "2"},
          {"Num. of enabled channels", "1"},
          {"Sampling frequency", "400 Hz"},
          {"Record duration (h:m:s)", "1:2:3"}},
         {"User ID: ", "op 7", " ", "Software key content:", "key (B) 1"}},
        {extended(3, {3723000000000}),
         {{"Record started (date   time)", "7.3.2024   08:05:09"},
          {"File format (header ID)", "extended, V3.30 and on (AA5555AA)"},
          {"Num. of physical channels", "2"},
          {"Num. of enabled channels", "1"},
          {"Sampling frequency", "400 Hz"},
          {"Record duration (h:m:s)", "1:2:3"}},
         {"User ID: ", "op 7", " ", "Software key content:", "key (B) 1"}},
    };
    for (const Case& c : cases) {
        const TInfoPage page = DsiInfo(parsed(c.bytes), "/data/rec.raw");
        EXPECT_EQ(page.name, platform::sys::pathInText("rec.raw"));
        EXPECT_EQ(page.file, c.rows);
        EXPECT_EQ(page.memo, c.memo);
    }
}

TEST(DsiInfo, FileInfoButtonShowsTheWindowWithItsGridAndMemo) {
    ResetProgramData();
    testing_support::TempDir dir;
    WorkDir = dir.path();
    SourceFileName = dir.file("rec.raw");
    testing_support::writeFile(SourceFileName, extended(3, {0, 3723000000000}));
    Dsi = TFormatOptions{};
    testing_support::ScriptedUi ui;
    TDsiWindow form;
    form.show();
    EXPECT_EQ(form.LabelCN->text(), "ECG");
    bool shown = false;
    ui.dialogHandlers = {[&](QDialog& d) {
        auto* info = dynamic_cast<TDsiInfoWindow*>(&d);
        if (!info) return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(info->windowTitle(), QString::fromUtf8("DSI-Ponemah\u00AE File Information"));
        EXPECT_EQ(info->Label2->text(), "rec.raw");
        EXPECT_TRUE(info->StringGrid2->isHidden());
        const QTableWidget& g = *info->StringGrid1;
        EXPECT_EQ(g.rowCount(), 6);
        EXPECT_EQ(g.item(2, 0)->text(), "Num. of physical channels");
        EXPECT_EQ(g.item(2, 1)->text(), "2");
        EXPECT_EQ(g.item(5, 0)->text(), "Record duration (h:m:s)");
        EXPECT_EQ(g.item(5, 1)->text(), "1:2:3");
        EXPECT_EQ(info->Memo1->toPlainText(), "User ID: \nop 7\n \nSoftware key content:\nkey (B) 1\n");
        return int(QDialog::Accepted);
    }};
    form.ButtonFIClick();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ui.unexpectedDialogs.empty());
}
