/*
 * Builds the 192-byte user record from the six user-information stores, in a formatted, a raw or a
 * blank style, and reads one back into the stores. Each style starts from the same 12-character
 * time stamp, taken from the installed time source or, when none is set, from the system clock.
 */
#include "files/user_record.h"

#include <cstdio>
#include <cstring>

#include "files/user_info.h"

namespace {

// Null means the system clock is read.
LocalTimeSource g_TimeSource = nullptr;

std::tm SystemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// A time field kept to its digits, so that the stamp always has 12 characters.
unsigned Digits(int value, unsigned modulus) {
    // A negative field becomes 0 and the modulus keeps its width: year 12345 is written "2345", so
    // the stamp keeps its 12 characters.
    return value < 0 ? 0u : static_cast<unsigned>(value) % modulus;
}

// "YYYYMMDDhhmm".
std::string TimeStamp(const std::tm& time) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04u%02u%02u%02u%02u", Digits(time.tm_year + 1900, 10000),
                  Digits(time.tm_mon + 1, 100), Digits(time.tm_mday, 100), Digits(time.tm_hour, 100),
                  Digits(time.tm_min, 100));
    return std::string(stamp, 12);
}

void PutTime(std::string& record, const std::tm& time) {
    record.replace(0, 12, TimeStamp(time));
}

// Record with blanks, the separators and the given line end.
std::string EmptyRecord(const std::tm& time, char end1, char end2) {
    std::string record(kUserRecordChars, ' ');
    PutTime(record, time);
    // The comma columns of the record layout; every other column stays blank until a field is
    // copied in.
    for (size_t column : {12, 37, 62, 87, 112, 185}) record[column] = ',';
    record[190] = end1;
    record[191] = end2;
    return record;
}

template <size_t N>
void CopyStore(std::string& record, size_t column, const char (&store)[N], size_t count) {
    // The field's columns are replaced by `count` bytes of the store, so the record stays 192
    // bytes; each count shown is below its store size.
    record.replace(column, count, store, count < N ? count : N);
}

template <size_t N>
void FillStore(char (&store)[N], std::string_view record, size_t column, size_t count) {
    // Every column count is smaller than its store, so the zeroed last byte stays a NUL after the
    // copy.
    std::memset(store, 0, N);
    // A record too short for the field leaves the store all zero; a partly short one copies only
    // what is there.
    if (column >= record.size()) return;
    size_t n = record.size() - column;
    if (n > count) n = count;
    std::memcpy(store, record.data() + column, n);
}

}  // namespace

void SetLocalTimeSource(LocalTimeSource source) {
    g_TimeSource = source;
}

std::tm ReadLocalTime() {
    return g_TimeSource ? g_TimeSource() : SystemLocalTime();
}

std::string FormatUserRecord(const std::tm& time) {
    char line[2 * kUserRecordChars];
    const std::string stamp = TimeStamp(time);
    // The widths sum to 192: 12, then comma, 24, comma, 24, comma, 16 and 6 with two blanks,
    // comma, 24, comma, 72, comma, four blanks and CR LF.
    std::snprintf(line, sizeof line, "%s,%-24.24s,%-24.24s,%-16.16s%-6.6s  ,%-24.24s,%-72.72s,    \r\n",
                  stamp.c_str(), g_UserName, g_UserPerson, g_UserPhone, g_UserAreaCode, g_UserInstallDate,
                  g_UserMemo);
    return std::string(line, kUserRecordChars);
}

std::string FormatRawUserRecord(const std::tm& time) {
    std::string record = EmptyRecord(time, '\r', '\n');
    CopyStore(record, kUserNameColumn, g_UserName, kUserNameColumns);
    CopyStore(record, kUserPersonColumn, g_UserPerson, kUserPersonColumns);
    CopyStore(record, kUserPhoneColumn, g_UserPhone, kUserPhoneColumns);
    // Eight bytes from column 79 run over 79-86, covering the two blanks that follow the
    // six-column area code.
    CopyStore(record, kUserAreaCodeColumn, g_UserAreaCode, 8);
    CopyStore(record, kUserInstallDateColumn, g_UserInstallDate, kUserInstallDateColumns);
    CopyStore(record, kUserMemoColumn, g_UserMemo, kUserMemoColumns);
    return record;
}

std::string FormatBlankUserRecord(const std::tm& time) {
    // Ends with a line feed and a NUL in place of CR LF.
    return EmptyRecord(time, '\n', '\0');
}

// Zero bytes, unlike BlankUserInfo's blanks.
void ClearUserInfo() {
    std::memset(g_UserName, 0, sizeof g_UserName);
    std::memset(g_UserPerson, 0, sizeof g_UserPerson);
    std::memset(g_UserPhone, 0, sizeof g_UserPhone);
    std::memset(g_UserAreaCode, 0, sizeof g_UserAreaCode);
    std::memset(g_UserInstallDate, 0, sizeof g_UserInstallDate);
    std::memset(g_UserMemo, 0, sizeof g_UserMemo);
}

void ReadUserRecord(std::string_view record) {
    FillStore(g_UserName, record, kUserNameColumn, kUserNameColumns);
    FillStore(g_UserPerson, record, kUserPersonColumn, kUserPersonColumns);
    FillStore(g_UserPhone, record, kUserPhoneColumn, kUserPhoneColumns);
    FillStore(g_UserAreaCode, record, kUserAreaCodeColumn, kUserAreaCodeColumns);
    FillStore(g_UserInstallDate, record, kUserInstallDateColumn, kUserInstallDateColumns);
    FillStore(g_UserMemo, record, kUserMemoColumn, kUserMemoColumns);
}
