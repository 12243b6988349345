// The notice for a file of the wrong format: label texts and the notice window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "platform/sys/PathText.h"
#include "platform/ui/Ui.h"
#include "shared/Exampel.h"

using shared::BuildExLabels;
using shared::TExLabels;

namespace {
const char* kPolar = "a Polar\x99 format";
} // namespace

TEST(ExLabels, Cases) {
    struct Case {
        const char* name;
        bool note;
        const char* second;
        const char* example;
        bool readable;
        TExLabels want;
    } cases[] = {
        {"example present", false, "", "RRI-Polar_example.HRM", true,
         {"Selected file is not a Polar\x99 format compatible file.", "",
          "The file format should be identical to the format of the example file:", "/p/RRIsamples/ex.", "", false}},
        {"second line drops the end mark", false, "or the parameters were set incorrectly.", "RRI-TEXT_example.TXT",
         true,
         {"Selected file is not a Polar\x99 format compatible file", "or the parameters were set incorrectly.",
          "The file format should be identical to the format of the example file:", "/p/RRIsamples/ex.", "", false}},
        // A placeholder opened while the example itself is absent.
        {"placeholder, example missing", true, "", "RRI-L_Polar_example.HRM", false,
         {"", "", "The file format should be identical to the format of the example file.",
          "For technical reasons the full example file is not included in the downloaded package.",
          "Where the example file belongs: /p/RRIsamples/ex.", true}},
        {"placeholder without example for the edition", true, "", "", false,
         {"", "", "The example file is not included in the downloaded package.", "", "", true}},
        // Long-term edition, a format without long-term example (MiniAnalysis).
        {"no example for the edition", false, "", "", false,
         {"", "Selected file is not a Polar\x99 format compatible file.", "",
          "The example file is not included in the downloaded package.", "", false}},
        {"no example for the edition, with a reason", false, "The number of signals must be 1 to 36.", "", false,
         {"", "Selected file is not a Polar\x99 format compatible file.", "The number of signals must be 1 to 36.",
          "The example file is not included in the downloaded package.", "", false}},
        {"example missing", false, "", "RRI-Polar_example.HRM", false,
         {"Selected file is not a Polar\x99 format compatible file.", "",
          "The file format should be identical to the format of the example file.",
          "For technical reasons the full example file is not included in the downloaded package.",
          "Where the example file belongs: /p/RRIsamples/ex.", false}},
    };
    for (const auto& c : cases) {
        const TExLabels l = BuildExLabels(c.note, kPolar, c.second, c.example, "/p/RRIsamples/ex", c.readable);
        EXPECT_EQ(l.Label1, c.want.Label1) << c.name;
        EXPECT_EQ(l.Label2, c.want.Label2) << c.name;
        EXPECT_EQ(l.Label3, c.want.Label3) << c.name;
        EXPECT_EQ(platform::sys::plainText(l.Label4), c.want.Label4) << c.name;
        EXPECT_EQ(platform::sys::plainText(l.Label5), c.want.Label5) << c.name;
        EXPECT_EQ(l.Label3Bold, c.want.Label3Bold) << c.name;
    }
    // The example's path is marked as one, so that the notice shows it as the file system names it.
    EXPECT_EQ(BuildExLabels(false, kPolar, "", "RRI-Polar_example.HRM", "/p/\xC3\xA4/ex", true).Label4,
              platform::sys::pathInText("/p/\xC3\xA4/ex") + ".");
}

TEST(ExForm, LabelsAndMemoVariant) {
    shared::TExForm plain;
    EXPECT_EQ(plain.windowTitle(), "Information");
    EXPECT_EQ(plain.Memo1, nullptr);
    plain.apply(BuildExLabels(true, kPolar, "", "RRI-L_Polar_example.HRM", "/p/e", false));
    EXPECT_TRUE(plain.Label3->font().bold());
    EXPECT_FALSE(plain.Label5->isHidden());
    // No link to follow: the notice names the example's place, and every text in it is plain.
    EXPECT_EQ(platform::sys::plainText(platform::ui::toAnsi(plain.Label5->text())), "Where the example file belongs: /p/e.");
    for (QLabel* l : plain.findChildren<QLabel*>()) EXPECT_FALSE(l->text().contains("<a ")) << l->objectName().toStdString();
    plain.apply(BuildExLabels(false, kPolar, "", "RRI-Polar_example.HRM", "/p/e", true));
    EXPECT_FALSE(plain.Label3->font().bold());
    EXPECT_TRUE(plain.Label5->isHidden());
    EXPECT_EQ(platform::ui::toAnsi(plain.Label1->text()), "Selected file is not a Polar\x99 format compatible file.");

    shared::TExForm prep(nullptr, true);
    ASSERT_NE(prep.Memo1, nullptr);
    EXPECT_TRUE(prep.Memo1->isReadOnly());
    EXPECT_EQ(prep.Memo1->document()->blockCount(), 3);
    EXPECT_EQ(platform::ui::toAnsi(prep.Memo1->document()->findBlockByNumber(2).text()),
              "           1b. AcqKnowledge\x99  Format (*.ACQ), versions 4.0, 4.1 and newer");
}
