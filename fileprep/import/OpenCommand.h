#pragma once
// File > Open of the file-preparation program: the open dialog with one entry per recording format,
// the format chosen by the entry, the folders kept per format and the call of the format's handler.
// The dialog comes back after a refusal or Back until the user cancels it or a reader has converted a
// recording. The recording on screen stays whole (beats, charts, work files, commands, caption) until
// a new one is accepted; beats not on disk are offered for saving first.
namespace pramo {

class TMainForm;

// The open command's loop.
void OpenRecording(TMainForm& main);

// Called by each format handler once its reader has converted the new recording, before it sets
// anything of it: the previous recording (beats, markers, charts, its work folder) goes.
void AcceptNewRecording(TMainForm& main);

// File > Save ECG As TXT File: the sample file as time and value lines.
void FileSaveECGItemClick(TMainForm& main);

// Installs the open command, the reader windows and their handlers, the Default Input Format
// captions, Save ECG As TXT and the source deletion after the RRI file was saved.
void RegisterRecordingReaders(TMainForm& main);

} // namespace pramo
