// The desktop services of the lower layers on Qt: message boxes, file choosers, the progress bus,
// the event pump and the wait cursor, and the dialog font. InstallQtPlatform puts them in place
// of the silent defaults; the application object does it at start and undoes it at the end.
#pragma once

#include <QEvent>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/ui_services.h"

class QWidget;

// A progress message on its way to a status window.
class ProgressEvent : public QEvent {
public:
    ProgressEvent(unsigned message, intptr_t wparam, intptr_t lparam)
        : QEvent(EventType()), Message(message), WParam(wparam), LParam(lparam) {}
    static QEvent::Type EventType();

    unsigned Message;
    intptr_t WParam;
    intptr_t LParam;
};

// Finds this process's own top-level window whose title is exactly `caption` and posts the
// message to it; with no such window the message is dropped. Messages keep their posted order,
// also when they come from another thread (they are handed to the GUI thread first).
class ProgressBus : public platform::ProgressSink {
public:
    void Post(const std::string& caption, unsigned message, intptr_t wparam, intptr_t lparam) override;
    static QWidget* FindWindowByCaption(const QString& caption);
};

class QtMessageSink : public platform::MessageSink {
public:
    int ShowBox(const std::string& text, const std::string& title, unsigned style) override;
};

class QtFileChooser : public platform::FileChooser {
public:
    std::string ChooseOpen(const std::string& title, const std::string& folder,
                           const std::vector<platform::FileFilter>& filters) override;
    std::string ChooseSave(const std::string& title, const std::string& folder, const std::string& name,
                           const std::vector<platform::FileFilter>& filters) override;
};

// Runs pending events except user input, so no key or click reaches a window mid-operation.
class QtEventPump : public platform::EventPump {
public:
    void Pump() override;
};

class QtWaitCursor : public platform::WaitCursor {
public:
    void Show(bool on) override;
};

// The dialogs' face "ＭＳ Ｐゴシック" 9 pt, mapped to an installed Japanese font.
void InstallDialogFont();
// Qt's own texts (file dialogs, their questions) in Japanese, where the translations are installed.
void InstallQtTranslations();
void InstallQtPlatform();
void UninstallQtPlatform();

// Button texts of the message boxes.
QString BoxButtonText(int answer);
