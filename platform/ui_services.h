// What the non-GUI layers need of the desktop: message boxes, file choosers, progress windows,
// the event pump and the wait cursor. The shell installs its Qt implementations at start; tests
// install recorders. With nothing installed, boxes answer their default button, choosers are
// cancelled and progress is dropped, so a layer can run without a desktop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Message-box styles and answers, with the values the dialogs' callers test.
enum BoxStyle : unsigned {
    kBoxOk = 0x0000,
    kBoxOkCancel = 0x0001,
    kBoxYesNoCancel = 0x0003,
    kBoxYesNo = 0x0004,
    kBoxIconError = 0x0010,
    kBoxIconQuestion = 0x0020,
    kBoxIconWarning = 0x0030,
    kBoxIconInformation = 0x0040,
    kBoxDefaultButton2 = 0x0100,
};
enum BoxAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

// Texts are UTF-8; a box text keeps its leading and trailing "\n".
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual int ShowBox(const std::string& text, const std::string& title, unsigned style) = 0;
};

// One filter of a file dialog: its shown name and its patterns ("*.dat1").
struct FileFilter {
    std::string Name;
    std::vector<std::string> Patterns;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path, or an empty string when the user cancelled. `folder` is where the dialog
    // opens, `name` the proposed file name.
    virtual std::string ChooseOpen(const std::string& title, const std::string& folder,
                                   const std::vector<FileFilter>& filters) = 0;
    virtual std::string ChooseSave(const std::string& title, const std::string& folder,
                                   const std::string& name, const std::vector<FileFilter>& filters) = 0;
};

// Progress messages, in the order the status windows number them.
enum ProgressMessage : unsigned {
    kProgressSetPos = 100,
    kProgressCancel = 101,  // also the dial-up dialog's cancel
    kProgressSetRange = 102,
    kProgressSetText = 103,
    kProgressStep = 104,
    // The same numbers by what the status windows do with them: the start and end percent of
    // the next phase and its number of steps.
    kProgressStartPos = 101,
    kProgressEndPos = 102,
    kProgressRange = 103,
};

// Posts to the status window of this process whose caption is exactly `caption` (UTF-8); a
// missing window drops the message. Posted order is kept.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Post(const std::string& caption, unsigned message, intptr_t wparam, intptr_t lparam) = 0;
};

// Lets pending window events run during a long operation, user input excluded.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void Pump() = 0;
};

class WaitCursor {
public:
    virtual ~WaitCursor() = default;
    virtual void Show(bool on) = 0;
};

// Installs an implementation; nullptr puts the silent default back. The caller keeps ownership.
void SetMessageSink(MessageSink* sink);
void SetFileChooser(FileChooser* chooser);
void SetProgressSink(ProgressSink* sink);
void SetEventPump(EventPump* pump);
void SetWaitCursor(WaitCursor* cursor);

int ShowBox(const std::string& text, const std::string& title, unsigned style);
// The error box: OK and the warning sign, titled "エラー" unless another title is given.
void ShowErrorBox(const std::string& text, const std::string& title = "エラー");
std::string ChooseOpenFile(const std::string& title, const std::string& folder,
                           const std::vector<FileFilter>& filters);
std::string ChooseSaveFile(const std::string& title, const std::string& folder, const std::string& name,
                           const std::vector<FileFilter>& filters);
void PostProgress(const std::string& caption, unsigned message, intptr_t wparam = 0, intptr_t lparam = 0);
void PumpEvents();
void ShowWaitCursor(bool on);

// Shows the wait cursor for its lifetime.
class ScopedWaitCursor {
public:
    ScopedWaitCursor() { ShowWaitCursor(true); }
    ~ScopedWaitCursor() { ShowWaitCursor(false); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};

}  // namespace platform
