#pragma once
// "Patient Record": the twelve lines of the patient-record file of a record.
#include <array>
#include <string>

#include <QDialog>

class QLineEdit;

namespace tavrin {

class TPatientDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TPatientDlgForm(QWidget* parent = nullptr);
    // Edit1 .. Edit12 (element 0 unused).
    std::array<QLineEdit*, 13> Edit{};
    // How a message names box k: its label, or "Note, line n".
    static std::string FieldName(int k);
};

} // namespace tavrin
