/*
 * Connects the platform services to Qt: InstallQtPlatform registers a static message sink, file
 * chooser, progress bus, event pump and wait cursor, and UninstallQtPlatform clears all five.
 * Boxes, file dialogs and the wait cursor run on the GUI thread through OnGui, which blocks a
 * calling worker until the GUI thread has finished, so the worker gets the answer back as from a
 * local call. Progress messages instead go as queued calls to the GUI thread, where they become
 * ProgressEvent posts to the top-level window whose title matches. With no QApplication each
 * service returns a neutral value or does nothing.
 */
#include "app/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <QTranslator>

#include "app/app_object.h"

namespace {

bool OnGuiThread() {
    // Also false when no QApplication exists.
    return qApp != nullptr && QThread::currentThread() == qApp->thread();
}

QWidget* BoxParent() {
    // Boxes and file dialogs sit over the active modal dialog when there is one, else over the
    // active window, which may be null.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QString FilterText(const std::vector<platform::FileFilter>& filters) {
    // Builds Qt's filter string: name "Data" with "*.dat" and "*.bak" gives "Data (*.dat *.bak)",
    // the filters joined by ";;".
    QStringList parts;
    for (const platform::FileFilter& filter : filters) {
        QStringList patterns;
        for (const std::string& pattern : filter.Patterns) patterns << QString::fromStdString(pattern);
        parts << QString::fromStdString(filter.Name) + " (" + patterns.join(' ') + ")";
    }
    return parts.join(";;");
}

// Runs `work` on the GUI thread and waits for it (used by boxes asked for by a worker).
template <typename Work>
void OnGui(Work work) {
    if (OnGuiThread()) {
        work();
    } else {
        // BlockingQueuedConnection makes the worker wait until `work` has run, so `work` may
        // capture the caller's locals by reference.
        QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
    }
}

// The objects InstallQtPlatform registers; they live for the whole program.
ProgressBus g_Bus;
QtMessageSink g_Sink;
QtFileChooser g_Chooser;
QtEventPump g_Pump;
QtWaitCursor g_Cursor;

}  // namespace

QEvent::Type ProgressEvent::EventType() {
    // Registered once on first use; every later call returns the same type.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// The first top-level widget whose title equals the caption; null when there is none, and the
// message is then dropped.
QWidget* ProgressBus::FindWindowByCaption(const QString& caption) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == caption) return widget;
    }
    return nullptr;
}

void ProgressBus::Post(const std::string& caption, unsigned message, intptr_t wparam, intptr_t lparam) {
    if (qApp == nullptr) return;
    if (!OnGuiThread()) {
        // Handed over in order; the window is looked up when the GUI thread takes it.
        QMetaObject::invokeMethod(
            qApp, [this, caption, message, wparam, lparam] { Post(caption, message, wparam, lparam); },
            Qt::QueuedConnection);
        return;
    }
    if (QWidget* window = FindWindowByCaption(QString::fromStdString(caption))) {
        // postEvent hands ownership of the event to Qt, which delivers it later to the window.
        QCoreApplication::postEvent(window, new ProgressEvent(message, wparam, lparam));
    }
}

// Captions of the answer buttons; the Yes and No captions carry Alt shortcuts, and an unknown
// answer gets an empty caption.
QString BoxButtonText(int answer) {
    switch (answer) {
        case platform::kAnswerOk:
            return QStringLiteral("OK");
        case platform::kAnswerCancel:
            return QStringLiteral("キャンセル");
        case platform::kAnswerYes:
            return QStringLiteral("はい(&Y)");
        case platform::kAnswerNo:
            return QStringLiteral("いいえ(&N)");
        default:
            return QString();
    }
}

int QtMessageSink::ShowBox(const std::string& text, const std::string& title, unsigned style) {
    // Cancel is the answer when no QApplication exists, or when a box with several buttons closes
    // without a click.
    int answer = platform::kAnswerCancel;
    if (qApp == nullptr) return answer;
    OnGui([&] {
        QMessageBox box(BoxParent());
        box.setObjectName("message_box");
        box.setWindowTitle(QString::fromStdString(title));
        box.setText(QString::fromStdString(text));
        box.setTextFormat(Qt::PlainText);
        // The high nibble of `style` picks the icon, the low nibble the buttons, with OK alone for
        // any other value.
        switch (style & 0xF0) {
            case platform::kBoxIconError:
                box.setIcon(QMessageBox::Critical);
                break;
            case platform::kBoxIconQuestion:
                box.setIcon(QMessageBox::Question);
                break;
            case platform::kBoxIconWarning:
                box.setIcon(QMessageBox::Warning);
                break;
            case platform::kBoxIconInformation:
                box.setIcon(QMessageBox::Information);
                break;
            default:
                box.setIcon(QMessageBox::NoIcon);
                break;
        }
        std::vector<std::pair<int, QMessageBox::ButtonRole>> buttons;
        switch (style & 0x0F) {
            case platform::kBoxOkCancel:
                buttons = {{platform::kAnswerOk, QMessageBox::AcceptRole},
                           {platform::kAnswerCancel, QMessageBox::RejectRole}};
                break;
            case platform::kBoxYesNoCancel:
                buttons = {{platform::kAnswerYes, QMessageBox::YesRole},
                           {platform::kAnswerNo, QMessageBox::NoRole},
                           {platform::kAnswerCancel, QMessageBox::RejectRole}};
                break;
            case platform::kBoxYesNo:
                buttons = {{platform::kAnswerYes, QMessageBox::YesRole},
                           {platform::kAnswerNo, QMessageBox::NoRole}};
                break;
            default:
                buttons = {{platform::kAnswerOk, QMessageBox::AcceptRole}};
                break;
        }
        std::vector<QAbstractButton*> made;
        for (const auto& [id, role] : buttons) {
            QAbstractButton* button = box.addButton(BoxButtonText(id), role);
            // Each button carries its answer id as a property, which turns the clicked button back
            // into its answer.
            button->setObjectName(QString("answer_%1").arg(id));
            button->setProperty("answer", id);
            made.push_back(button);
        }
        // kBoxDefaultButton2 makes the second button the default only when there are two or more,
        // so Yes/No with it defaults to No.
        size_t defaultIndex = (style & platform::kBoxDefaultButton2) && made.size() > 1 ? 1 : 0;
        box.setDefaultButton(qobject_cast<QPushButton*>(made[defaultIndex]));
        // Escape answers Cancel where there is one, OK in a box with OK alone.
        if (made.size() == 1) box.setEscapeButton(made[0]);
        // This runs after the single-button case, so a Cancel button always becomes the escape
        // button.
        for (QAbstractButton* button : made) {
            if (button->property("answer").toInt() == platform::kAnswerCancel) box.setEscapeButton(button);
        }
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (clicked != nullptr) {
            answer = clicked->property("answer").toInt();
        } else if (made.size() == 1) {
            answer = platform::kAnswerOk;
        }
    });
    return answer;
}

namespace {

// The extension of a filter's first pattern ("*.dat1" -> "dat1"); empty for "*" and the like.
QString SuffixOf(const platform::FileFilter& filter) {
    if (filter.Patterns.empty()) return {};
    const QString pattern = QString::fromStdString(filter.Patterns.front());
    if (!pattern.startsWith(QStringLiteral("*."))) return {};
    const QString suffix = pattern.mid(2);
    // A suffix holding a wildcard gives none, e.g. "*.d?t" gives an empty string.
    return suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ? QString() : suffix;
}

// Runs one file dialog of this program: Qt's own widgets, so the same dialog on every desktop.
QString RunFileDialog(QFileDialog::AcceptMode mode, const std::string& title, const QString& start,
                      const std::vector<platform::FileFilter>& filters) {
    QFileDialog dialog(BoxParent(), QString::fromStdString(title), start, FilterText(filters));
    dialog.setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Any name is handed back: a missing one is this program's to report.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The type list is found by its Qt object name; when it is absent, no default suffix is set.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (mode == QFileDialog::AcceptSave && types != nullptr) {
        // A bare name takes the chosen filter's extension before the dialog asks about replacing
        // an existing file, so the question covers the name that is written.
        const auto follow = [&dialog, &filters](int index) {
            // An index outside the filter list clears the suffix.
            dialog.setDefaultSuffix(index >= 0 && static_cast<size_t>(index) < filters.size()
                                        ? SuffixOf(filters[static_cast<size_t>(index)])
                                        : QString());
        };
        QObject::connect(types, &QComboBox::currentIndexChanged, &dialog, follow);
        // Applied once for the filter selected at start, since the signal fires only on later
        // changes.
        follow(types->currentIndex());
    }
    // A rejected dialog or one with no selection gives an empty string, which callers receive as
    // no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

// Starts in `folder` and returns the chosen path, empty when cancelled or when no QApplication
// exists.
std::string QtFileChooser::ChooseOpen(const std::string& title, const std::string& folder,
                                      const std::vector<platform::FileFilter>& filters) {
    QString path;
    if (qApp == nullptr) return std::string();
    OnGui([&] {
        path = RunFileDialog(QFileDialog::AcceptOpen, title, QString::fromStdString(folder), filters);
    });
    return path.toStdString();
}

std::string QtFileChooser::ChooseSave(const std::string& title, const std::string& folder,
                                      const std::string& name,
                                      const std::vector<platform::FileFilter>& filters) {
    QString path;
    if (qApp == nullptr) return std::string();
    OnGui([&] {
        QString start = QString::fromStdString(folder);
        // A suggested name goes after the folder, or stands alone when no folder is given: "/data"
        // and "a.dat" start at "/data/a.dat".
        if (!name.empty())
            start =
                start.isEmpty() ? QString::fromStdString(name) : start + "/" + QString::fromStdString(name);
        // The dialog asks before it replaces an existing file.
        path = RunFileDialog(QFileDialog::AcceptSave, title, start, filters);
    });
    return path.toStdString();
}

void QtEventPump::Pump() {
    // Only the GUI thread pumps, and user input stays queued, so clicks are not handled in the
    // middle of the caller's work.
    if (OnGuiThread()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtWaitCursor::Show(bool on) {
    if (qApp == nullptr) return;
    // Forwards to ShowWaitCursor with 1 or 0, run on the GUI thread.
    OnGui([on] { ShowWaitCursor(on ? 1 : 0); });
}

void InstallDialogFont() {
    // A request for this font name is served by the first installed substitute of the list, and
    // the application font becomes it at 9 points.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic")});
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    QApplication::setFont(font);
}

void InstallQtTranslations() {
    // The static translator is loaded once: a later call finds it non-empty and returns. Nothing
    // is installed when Qt's Japanese translations cannot be loaded from Qt's translations folder.
    static QTranslator translator;
    if (qApp == nullptr || !translator.isEmpty()) return;
    if (translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }
}

void InstallQtPlatform() {
    // Points each platform service at its Qt object defined in this file.
    platform::SetMessageSink(&g_Sink);
    platform::SetFileChooser(&g_Chooser);
    platform::SetProgressSink(&g_Bus);
    platform::SetEventPump(&g_Pump);
    platform::SetWaitCursor(&g_Cursor);
}

void UninstallQtPlatform() {
    // Clears all five services that InstallQtPlatform set.
    platform::SetMessageSink(nullptr);
    platform::SetFileChooser(nullptr);
    platform::SetProgressSink(nullptr);
    platform::SetEventPump(nullptr);
    platform::SetWaitCursor(nullptr);
}
