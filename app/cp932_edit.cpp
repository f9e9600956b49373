/*
 * Implements the CP932 byte-limited edits and the line-break conversions around them. Counting
 * converts the text with line breaks as CR LF, so "ab\nc" counts 5 bytes. The line edit refuses
 * input through a validator that never answers Intermediate. The multi-line edit keeps the last
 * accepted text and cursor, and CheckLimit puts them back whenever a change passes the limit;
 * m_Restoring keeps that rollback from running the check again or moving the saved cursor.
 */
#include "app/cp932_edit.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <cstring>
#include <optional>

#include "platform/cp932.h"

int Cp932ByteCount(const QString& text) {
    std::optional<std::string> bytes = platform::Utf8ToCp932(StoreLineBreaks(text.toStdString()));
    return bytes ? static_cast<int>(bytes->size()) : -1;
}

QValidator::State Cp932LimitValidator::validate(QString& input, int&) const {
    int count = Cp932ByteCount(input);
    return count >= 0 && count <= m_Limit ? Acceptable : Invalid;
}

Cp932LineEdit::Cp932LineEdit(int limit, QWidget* parent) : QLineEdit(parent) {
    setValidator(new Cp932LimitValidator(limit, this));
}

Cp932TextEdit::Cp932TextEdit(int limit, QWidget* parent) : QPlainTextEdit(parent), m_Limit(limit) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    connect(this, &QPlainTextEdit::textChanged, this, &Cp932TextEdit::CheckLimit);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // The saved cursor follows user movement only while the text equals the accepted one, so a
        // rollback returns to where the cursor last stood in valid text.
        if (!m_Restoring && toPlainText() == m_Accepted) m_AcceptedCursor = textCursor().position();
    });
}

void Cp932TextEdit::SetText(const QString& text) {
    m_Restoring = true;
    setPlainText(text);
    m_Restoring = false;
    m_Accepted = toPlainText();
    m_AcceptedCursor = textCursor().position();
}

void Cp932TextEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();  // goes on to the dialog's default button
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Cp932TextEdit::CheckLimit() {
    if (m_Restoring) return;
    QString text = toPlainText();
    int count = Cp932ByteCount(text);
    if (count >= 0 && count <= m_Limit) {
        m_Accepted = text;
        m_AcceptedCursor = textCursor().position();
        return;
    }
    // Refuse the change whole: the text goes back to what it was.
    int cursorAt = std::min<int>(m_AcceptedCursor, m_Accepted.size());
    m_Restoring = true;
    setPlainText(m_Accepted);
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursorAt);
    setTextCursor(cursor);
    m_Restoring = false;
}

std::string StoreLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Existing CRs are dropped and every LF becomes CR LF, so "a\r\nb" and "a\nb" both give
        // "a\r\nb", and a lone CR vanishes.
        if (text[i] == '\r') continue;
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

std::string EditLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

void CopyToStore(char* store, size_t size, const std::string& text) {
    // A zero size leaves the store untouched. Otherwise at most size - 1 bytes are copied, which
    // leaves room for the NUL.
    if (size == 0) return;
    size_t length = platform::Cp932CutLength(text, size - 1);
    std::memcpy(store, text.data(), length);
    store[length] = '\0';
}
