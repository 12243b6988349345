#pragma once
// The file-information window of the readers: the file name, the selected channel, a grid of the
// recording's values, a grid of the channel's values and (MIT records) the header's comment lines.
// Showing it switches the program's long time format to "hh : nn : ss.zzz" for the rest of the run.
#include <string>

#include <QDialog>

#include "fileprep/import/InfoRows.h"

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace pramo {

class TInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoForm(QWidget* parent = nullptr);
    void fill(const TInfoPage& page);

    QLabel *Label1, *Label2;
    QTableWidget *StringGrid1, *StringGrid2;
    QPlainTextEdit* Memo1;
};

// Shows a page in a window of its own, modally.
void ShowInformationPage(const TInfoPage& page, const char* caption, QWidget* parent);

// Switches the long time format, then builds the page (its durations in that format) and shows it.
template <typename Build>
void ShowInformation(Build build, const char* caption, QWidget* parent) {
    LongTimePrecise() = true;
    ShowInformationPage(build(), caption, parent);
}

} // namespace pramo
