// Drives the modal windows of a GUI test. Steps are queued, then Run starts the code under test
// (which opens modal windows and returns when they are closed); each step waits for the
// top-level window with its exact title and acts on it. A step that does not come in time, or a
// modal window that no step expects, fails the test and every open dialog is ended, so a test
// never hangs. Message boxes shown through platform::ShowBox are answered by their titles and
// recorded.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class QWidget;

class ModalDriver {
public:
    struct Box {
        std::string Title;
        std::string Text;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        std::vector<int> Answers;  // the box's buttons as platform::BoxAnswer values, ascending
    };

    explicit ModalDriver(int stepTimeoutMs = 3000);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // Waits for a message box titled `title` and presses the button of `answer`
    // (platform::kAnswerOk, kAnswerCancel, kAnswerYes, kAnswerNo).
    ModalDriver& Answer(const std::string& title, int answer);
    // Waits for a window titled `title` and runs `act` on it; `act` may open further modal
    // windows (later steps handle them).
    ModalDriver& Then(const std::string& title, std::function<void(QWidget*)> act);

    // Runs `start`; true when every step ran and nothing unexpected stayed open.
    bool Run(const std::function<void()>& start);

    const std::vector<Box>& Boxes() const { return m_Boxes; }
    // The last box answered (an empty one when none was).
    Box LastBox() const { return m_Boxes.empty() ? Box{} : m_Boxes.back(); }

private:
    struct Step {
        std::string Title;
        std::function<void(QWidget*)> Act;
    };
    void Tick();
    void Fail(const std::string& why);
    void EndOpenDialogs();

    int m_TimeoutMs;
    std::deque<Step> m_Steps;
    std::vector<Box> m_Boxes;
    QTimer m_Timer;
    qint64 m_WaitingSince = 0;
    bool m_Pending = false;
    bool m_Failed = false;
    bool m_Running = false;
};

// Input through real events, as a user gives it.
// Clicks the control `idc_<id>` of `window` with the mouse (fails the test when it is missing,
// hidden or disabled).
void ClickControl(QWidget* window, int id);
void ClickWidget(QWidget* widget);
// Gives the control `idc_<id>` the focus and types `text` into it key by key.
void TypeInto(QWidget* window, int id, const QString& text);
// Presses and releases `key` on the focus widget of `window` (or on the window itself).
void PressKey(QWidget* window, int key);
// Asks the window to close as its title bar's close box does.
void RequestClose(QWidget* window);

// Top-level windows now visible whose title is exactly `title`.
QWidget* FindVisibleWindow(const QString& title);
