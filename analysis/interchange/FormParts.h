#pragma once
// The pieces every converter dialog is built from and the steps every converter routine takes:
// named buttons and labels, the light-green preview memo, the Continue/Back row, the dialog created
// at start-up (or one of our own), and the run of a converter without dialog.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QDialog>

#include "analysis/core/FileOpen.h"
#include "analysis/core/Services.h"
#include "analysis/interchange/ConvertCommon.h"

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavrin::formparts {

QPushButton* button(QWidget* parent, const char* name, const char* caption);
QLabel* label(QWidget* parent, const char* name, const QString& caption);
// Read-only, light green, no wrap.
QPlainTextEdit* memo(QWidget* parent, const char* name = "Memo1");
// "Continue" (default, accepts) and "Back" (rejects), right-aligned.
QHBoxLayout* buttonRow(QDialog* d, QPushButton*& ok, QPushButton*& cancel);
void setMemo(QPlainTextEdit* m, const std::vector<std::string>& lines);

// The dialog created at start-up, or one of our own where there is none (tests).
template <class T> T* dialogOf(const char* className, std::unique_ptr<T>& own) {
    if (auto* d = dynamic_cast<T*>(StartupDialog(className))) return d;
    own = std::make_unique<T>(QApplication::activeWindow());
    return own.get();
}

bool accepted(QDialog& d);

// Reads the source, converts it under the busy cursor and commits the result.
TConvertResult simple(const std::string& source, TConversion (*convert)(std::string_view));

} // namespace tavrin::formparts
