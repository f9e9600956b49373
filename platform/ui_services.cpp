/*
 * Keeps one installed implementation per desktop service in a process-wide atomic pointer. Each
 * free function forwards to that implementation, or falls back to a silent default while the
 * pointer is null. Each forwarder reads its pointer once into a local, so the null test and the
 * call see the same object even if a setter runs in between.
 */
#include "platform/ui_services.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<MessageSink*> g_Sink{nullptr};
std::atomic<FileChooser*> g_Chooser{nullptr};
std::atomic<ProgressSink*> g_Progress{nullptr};
std::atomic<EventPump*> g_Pump{nullptr};
std::atomic<WaitCursor*> g_Cursor{nullptr};

// The low four bits pick the button set and kBoxDefaultButton2 picks the second button, while the
// icon bits are ignored. For example, kBoxYesNoCancel | kBoxDefaultButton2 (0x0103) answers
// kAnswerNo, and kBoxOk or any unlisted set answers kAnswerOk.
int DefaultAnswer(unsigned style) {
    switch (style & 0x0F) {
        case kBoxOkCancel:
            return (style & kBoxDefaultButton2) ? kAnswerCancel : kAnswerOk;
        case kBoxYesNo:
        case kBoxYesNoCancel:
            return (style & kBoxDefaultButton2) ? kAnswerNo : kAnswerYes;
        default:
            return kAnswerOk;
    }
}

}  // namespace

void SetMessageSink(MessageSink* sink) {
    g_Sink = sink;
}
void SetFileChooser(FileChooser* chooser) {
    g_Chooser = chooser;
}
void SetProgressSink(ProgressSink* sink) {
    g_Progress = sink;
}
void SetEventPump(EventPump* pump) {
    g_Pump = pump;
}
void SetWaitCursor(WaitCursor* cursor) {
    g_Cursor = cursor;
}

int ShowBox(const std::string& text, const std::string& title, unsigned style) {
    MessageSink* sink = g_Sink;
    return sink != nullptr ? sink->ShowBox(text, title, style) : DefaultAnswer(style);
}

void ShowErrorBox(const std::string& text, const std::string& title) {
    ShowBox(text, title, kBoxOk | kBoxIconWarning);
}

std::string ChooseOpenFile(const std::string& title, const std::string& folder,
                           const std::vector<FileFilter>& filters) {
    FileChooser* chooser = g_Chooser;
    // A null chooser returns an empty path, the same result as a cancelled dialog, so callers need
    // no separate no-desktop case.
    return chooser != nullptr ? chooser->ChooseOpen(title, folder, filters) : std::string();
}

std::string ChooseSaveFile(const std::string& title, const std::string& folder, const std::string& name,
                           const std::vector<FileFilter>& filters) {
    FileChooser* chooser = g_Chooser;
    return chooser != nullptr ? chooser->ChooseSave(title, folder, name, filters) : std::string();
}

void PostProgress(const std::string& caption, unsigned message, intptr_t wparam, intptr_t lparam) {
    if (ProgressSink* sink = g_Progress) sink->Post(caption, message, wparam, lparam);
}

void PumpEvents() {
    if (EventPump* pump = g_Pump) pump->Pump();
}

void ShowWaitCursor(bool on) {
    if (WaitCursor* cursor = g_Cursor) cursor->Show(on);
}

}  // namespace platform
