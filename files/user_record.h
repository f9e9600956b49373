// The user record: the 192-byte line that carries the user information at the head of every
// record file, data file and received transfer file.
//
//   0-11   date and time of writing, "YYYYMMDDhhmm"
//   12     ","      13-36 user name          37 ","   38-61 person in charge
//   62     ","      63-78 telephone number   79-84 area code   85-86 two blanks
//   87     ","      88-111 installation date 112 ","   113-184 memo
//   185    ","      186-189 four blanks      190-191 CR LF
#pragma once

#include <ctime>
#include <string>
#include <string_view>

inline constexpr size_t kUserRecordChars = 192;

// Columns of the fields in a user record.
inline constexpr size_t kUserNameColumn = 13;
inline constexpr size_t kUserPersonColumn = 38;
inline constexpr size_t kUserPhoneColumn = 63;
inline constexpr size_t kUserAreaCodeColumn = 79;
inline constexpr size_t kUserInstallDateColumn = 88;
inline constexpr size_t kUserMemoColumn = 113;

// Local time of writing. Tests install a fixed time; nullptr puts the system clock back.
using LocalTimeSource = std::tm (*)();
void SetLocalTimeSource(LocalTimeSource source);
std::tm ReadLocalTime();

// Formatted style (data files, received transfer files): each field left-aligned, blank-padded
// and cut at its columns.
std::string FormatUserRecord(const std::tm& time);
// Raw style (record files): each field column holds the store's bytes as they stand, the text,
// its NUL and whatever the store held after it; the area-code column takes 8 bytes of its store.
std::string FormatRawUserRecord(const std::tm& time);
// Blank style (the merged command file): the time, every field column blank, then a line feed
// and a NUL byte at 190-191.
std::string FormatBlankUserRecord(const std::tm& time);

// Fills the six user-information stores from a record by columns (never by its commas): each
// store is cleared to zero, then its column's bytes are copied in as they stand. A record shorter
// than 192 bytes is read as if zero bytes followed it. The date and time are not read.
void ReadUserRecord(std::string_view record);

// Clears the six stores to zero over their whole size.
void ClearUserInfo();
