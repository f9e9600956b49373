/*
 * Runs queued steps against real Qt windows from a 5 ms timer, which keeps firing inside the
 * nested event loops of modal dialogs while the code started by Run is blocked in exec. Tick
 * matches the front step's title against visible top-level windows and hands its action to a
 * zero-delay single shot, so an action can open its own modal window while ticking goes on. Every
 * failure goes through Fail, which drops the remaining steps and rejects each visible dialog so
 * the blocked code returns. The free helpers send synthetic mouse and key events straight to
 * widgets.
 */
#include "modal_driver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include "app/dialog_ids.h"
#include "platform/ui_services.h"

namespace {

qint64 Now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Lists each visible top-level window's title, with a message box's text in brackets, for failure
// messages; it gives "none" when nothing is visible.
std::string OpenWindows() {
    std::string list;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        if (!list.empty()) list += ", ";
        list += "'" + widget->windowTitle().toStdString() + "'";
        if (auto* box = qobject_cast<QMessageBox*>(widget)) list += " [" + box->text().toStdString() + "]";
    }
    return list.empty() ? "none" : list;
}

}  // namespace

// The active modal widget is tried first, so when several visible windows share a title the modal
// one wins; otherwise the first match in the top-level list is returned.
QWidget* FindVisibleWindow(const QString& title) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible() && modal->windowTitle() == title) return modal;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title) return widget;
    }
    return nullptr;
}

ModalDriver::ModalDriver(int stepTimeoutMs) : m_TimeoutMs(stepTimeoutMs) {
    m_Timer.setInterval(5);
    QObject::connect(&m_Timer, &QTimer::timeout, [this] { Tick(); });
}

ModalDriver::~ModalDriver() {
    m_Timer.stop();
}

ModalDriver& ModalDriver::Then(const std::string& title, std::function<void(QWidget*)> act) {
    m_Steps.push_back({title, std::move(act)});
    return *this;
}

// Buttons are matched by their "answer" property, which reads as 0 when absent. The box is
// recorded, with its answers sorted, before the button check, so a box lacking the requested
// answer still appears in Boxes.
ModalDriver& ModalDriver::Answer(const std::string& title, int answer) {
    return Then(title, [this, title, answer](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box == nullptr) {
            Fail("window '" + title + "' is not a message box");
            return;
        }
        Box seen{title, box->text().toStdString(), box->icon(), {}};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            int id = button->property("answer").toInt();
            seen.Answers.push_back(id);
            if (id == answer) chosen = button;
        }
        std::sort(seen.Answers.begin(), seen.Answers.end());
        m_Boxes.push_back(seen);
        if (chosen == nullptr) {
            Fail("box '" + title + "' has no button for answer " + std::to_string(answer));
            return;
        }
        ClickWidget(chosen);
    });
}

// m_Boxes is not cleared, so boxes from earlier runs stay in Boxes. Steps still queued when start
// returns mean an expected window never came; they are cleared either way so the next Run starts
// empty.
bool ModalDriver::Run(const std::function<void()>& start) {
    m_Failed = false;
    m_Running = true;
    m_WaitingSince = Now();
    m_Timer.start();
    start();
    m_Running = false;
    m_Timer.stop();
    if (!m_Failed && !m_Steps.empty()) {
        Fail("the code returned before window '" + m_Steps.front().Title + "' appeared");
    }
    m_Steps.clear();
    return !m_Failed;
}

void ModalDriver::Tick() {
    // Once failed, every tick rejects the visible dialogs again, which also ends dialogs opened
    // after the failure.
    if (m_Failed) {
        EndOpenDialogs();
        return;
    }
    // An action is already queued for its window; dispatching again before it starts would act
    // twice on the still-visible window.
    if (m_Pending) return;
    if (!m_Steps.empty()) {
        if (QWidget* window = FindVisibleWindow(QString::fromStdString(m_Steps.front().Title))) {
            Step step = std::move(m_Steps.front());
            m_Steps.pop_front();
            m_WaitingSince = Now();
            // Acted on from its own timer, so an action that opens a modal window blocks there
            // while this driver keeps ticking inside that window's loop.
            QPointer<QWidget> target(window);
            m_Pending = true;
            QTimer::singleShot(0, &m_Timer, [this, step = std::move(step), target] {
                m_Pending = false;
                // The clock restarts when the action begins and again when it returns, so the next
                // step's timeout never counts time spent inside the action.
                m_WaitingSince = Now();
                if (!target.isNull() && step.Act) step.Act(target.data());
                m_WaitingSince = Now();
            });
            return;
        }
    }
    // With no steps left and no modal window up, nothing fails, since the code may still be
    // working.
    if (Now() - m_WaitingSince < m_TimeoutMs) return;
    if (!m_Steps.empty()) {
        Fail("window '" + m_Steps.front().Title + "' did not appear; open windows: " + OpenWindows());
    } else if (QApplication::activeModalWidget() != nullptr) {
        Fail("no step expects the open windows: " + OpenWindows());
    }
}

void ModalDriver::Fail(const std::string& why) {
    // Only the first failure is reported; called outside Run, Fail closes no dialog.
    if (!m_Failed) ADD_FAILURE() << "modal driver: " << why;
    m_Failed = true;
    m_Steps.clear();
    if (m_Running) EndOpenDialogs();
}

void ModalDriver::EndOpenDialogs() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        // done(Rejected) ends each dialog's exec loop, unwinding the nested modal loops back to
        // Run.
        if (dialog != nullptr && dialog->isVisible()) dialog->done(QDialog::Rejected);
    }
}

void ClickWidget(QWidget* widget) {
    if (widget == nullptr || !widget->isVisible() || !widget->isEnabled()) {
        ADD_FAILURE() << "cannot click "
                      << (widget ? widget->objectName().toStdString() : "a missing control")
                      << (widget && !widget->isEnabled() ? " (disabled)" : "")
                      << (widget && !widget->isVisible() ? " (hidden)" : "");
        return;
    }
    // A check box or radio button takes the click on its indicator and text, at its left end.
    QPointF local = QRectF(widget->rect()).center();
    if (qobject_cast<QCheckBox*>(widget) != nullptr || qobject_cast<QRadioButton*>(widget) != nullptr) {
        // The x is capped at 8 pixels: a 200-pixel-wide check box, centred at x 100, is clicked at
        // x 8.
        local.setX(std::min(8.0, local.x()));
    }
    QPointF global = widget->mapToGlobal(local);
    QPointer<QWidget> target(widget);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The press handler may delete the widget; the guard skips the release in that case.
    if (target.isNull()) return;
    // The release runs the click, which may open a modal window and block here.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void ClickControl(QWidget* window, int id) {
    QWidget* control = window->findChild<QWidget*>(ControlName(id));
    if (control == nullptr) {
        ADD_FAILURE() << "no control " << ControlName(id).toStdString() << " in "
                      << window->objectName().toStdString();
        return;
    }
    ClickWidget(control);
}

void TypeInto(QWidget* window, int id, const QString& text) {
    QWidget* control = window->findChild<QWidget*>(ControlName(id));
    if (control == nullptr) {
        ADD_FAILURE() << "no control " << ControlName(id).toStdString();
        return;
    }
    control->setFocus();
    for (QChar c : text) {
        // Digits map to Qt::Key_0 plus the digit, and other ASCII maps to its upper-case code,
        // which equals Qt's key code for letters ('a' gives 0x41, Qt::Key_A). Non-ASCII sends key
        // 0 and relies on the event text.
        int key = c.isDigit()                    ? Qt::Key_0 + c.digitValue()
                  : c.toUpper().unicode() < 0x80 ? c.toUpper().unicode()
                                                 : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(control, &release);
    }
}

void PressKey(QWidget* window, int key) {
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void RequestClose(QWidget* window) {
    QCloseEvent event;
    QApplication::sendEvent(window, &event);
    // Hiding only on an accepted event follows the window's closeEvent, so a handler that ignores
    // the event keeps the window open.
    if (event.isAccepted()) window->hide();
}
