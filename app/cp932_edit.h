// Edits whose limit counts the Shift-JIS (CP932) bytes of their text: a double-byte character
// counts 2. Input that would pass the limit, or that CP932 cannot express, is refused whole,
// so a text is never cut inside a character.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QValidator>
#include <cstddef>
#include <string>

// CP932 bytes of `text`, or -1 when it holds a character CP932 cannot express.
int Cp932ByteCount(const QString& text);

class Cp932LimitValidator : public QValidator {
    Q_OBJECT
public:
    Cp932LimitValidator(int limit, QObject* parent) : QValidator(parent), m_Limit(limit) {}
    State validate(QString& input, int& pos) const override;
    int Limit() const { return m_Limit; }

private:
    int m_Limit;
};

// A one-line edit with a byte limit.
class Cp932LineEdit : public QLineEdit {
    Q_OBJECT
public:
    Cp932LineEdit(int limit, QWidget* parent);
};

// A multi-line edit with a byte limit; line breaks count as CR LF. Enter is left to the dialog
// (it presses the default button).
class Cp932TextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    Cp932TextEdit(int limit, QWidget* parent);
    QString Text() const { return toPlainText(); }
    void SetText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CheckLimit();
    int m_Limit;
    QString m_Accepted;
    int m_AcceptedCursor = 0;
    bool m_Restoring = false;
};

// Text of the memo as it is stored: line breaks as CR LF.
std::string StoreLineBreaks(const std::string& text);
// And back for the edit.
std::string EditLineBreaks(const std::string& text);

// Copies CP932 `text` into a store of `size` bytes with its NUL, cut so that no double-byte
// character is split.
void CopyToStore(char* store, size_t size, const std::string& text);
