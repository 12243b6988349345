#pragma once
// The printed tachogram's layouts, one page each: the zoomed view (the part shown above the whole
// record, with the time range) and the whole record (with the patient record), in A4 and US Letter.
// Every call makes a fresh, empty instance; the main window fills its items by name.
#include <array>

#include "platform/report/Report.h"

namespace tavrin {

platform::report::Report TTimedQRForm();   // zoomed view, A4
platform::report::Report TTimedQRLForm();  // zoomed view, Letter
platform::report::Report TTimedQR2Form();  // whole record, A4
platform::report::Report TTimedQR2LForm(); // whole record, Letter

// The value labels of the patient section, in the order of the patient-record lines 1..8, and the
// three note lines (patient-record lines 9..11).
inline const std::array<const char*, 8> kPatientValueNames = {"QRPatientName", "QRPatientID", "QRBirthDate",
                                                              "QRWeight",      "QRHeight",    "QRSex",
                                                              "QRPhysician",   "QRAssistant"};
inline const std::array<const char*, 3> kPatientNoteNames = {"QRNote1", "QRNote2", "QRNote3"};

} // namespace tavrin
