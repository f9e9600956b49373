#include "platform/ui_services.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<MessageSink*> s_sink{nullptr};
std::atomic<FileChooser*> s_chooser{nullptr};
std::atomic<ProgressSink*> s_progress{nullptr};
std::atomic<EventPump*> s_pump{nullptr};
std::atomic<WaitCursor*> s_cursor{nullptr};

int DefaultAnswer(unsigned style) {
    switch (style & 0x0F) {
        case kBoxOkCancel: return (style & kBoxDefaultButton2) ? kAnswerCancel : kAnswerOk;
        case kBoxYesNo:
        case kBoxYesNoCancel: return (style & kBoxDefaultButton2) ? kAnswerNo : kAnswerYes;
        default: return kAnswerOk;
    }
}

}  // namespace

void SetMessageSink(MessageSink* sink) { s_sink = sink; }
void SetFileChooser(FileChooser* chooser) { s_chooser = chooser; }
void SetProgressSink(ProgressSink* sink) { s_progress = sink; }
void SetEventPump(EventPump* pump) { s_pump = pump; }
void SetWaitCursor(WaitCursor* cursor) { s_cursor = cursor; }

int ShowBox(const std::string& text, const std::string& title, unsigned style) {
    MessageSink* sink = s_sink;
    return sink != nullptr ? sink->ShowBox(text, title, style) : DefaultAnswer(style);
}

void ShowErrorBox(const std::string& text, const std::string& title) {
    ShowBox(text, title, kBoxOk | kBoxIconWarning);
}

std::string ChooseOpenFile(const std::string& title, const std::string& folder,
                           const std::vector<FileFilter>& filters) {
    FileChooser* chooser = s_chooser;
    return chooser != nullptr ? chooser->ChooseOpen(title, folder, filters) : std::string();
}

std::string ChooseSaveFile(const std::string& title, const std::string& folder, const std::string& name,
                           const std::vector<FileFilter>& filters) {
    FileChooser* chooser = s_chooser;
    return chooser != nullptr ? chooser->ChooseSave(title, folder, name, filters) : std::string();
}

void PostProgress(const std::string& caption, unsigned message, intptr_t wparam, intptr_t lparam) {
    if (ProgressSink* sink = s_progress) sink->Post(caption, message, wparam, lparam);
}

void PumpEvents() {
    if (EventPump* pump = s_pump) pump->Pump();
}

void ShowWaitCursor(bool on) {
    if (WaitCursor* cursor = s_cursor) cursor->Show(on);
}

}  // namespace platform
