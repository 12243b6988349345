#pragma once
// File > Open of the file-preparation program: the open dialog with one entry per recording format,
// the format chosen by the entry, the folders kept per format, the reset of the previous recording
// and the call of the format's handler. The dialog comes back after a refusal or Back until the user
// cancels it or a reader has converted a recording.
namespace pramo {

class TMainForm;

// The open command's loop.
void OpenRecording(TMainForm& main);

// File > Save ECG As TXT File: the sample file as time and value lines.
void FileSaveECGItemClick(TMainForm& main);

// Installs the open command, the reader windows and their handlers, the Default Input Format
// captions, Save ECG As TXT and the source deletion after the RRI file was saved.
void RegisterRecordingReaders(TMainForm& main);

} // namespace pramo
