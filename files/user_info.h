// User information of the installation, written at the head of every data and transfer file.
// Six NUL-terminated Shift-JIS texts in fixed stores; a store of blanks means "not set".
#pragma once

#include <cstddef>

// Store sizes in bytes, terminating NUL included.
inline constexpr size_t kUserNameStore = 25;
inline constexpr size_t kUserPersonStore = 25;
inline constexpr size_t kUserPhoneStore = 25;
inline constexpr size_t kUserAreaCodeStore = 11;
inline constexpr size_t kUserInstallDateStore = 25;
inline constexpr size_t kUserMemoStore = 73;

// Widths of the fields in a user record.
inline constexpr size_t kUserNameColumns = 24;
inline constexpr size_t kUserPersonColumns = 24;
inline constexpr size_t kUserPhoneColumns = 16;
inline constexpr size_t kUserAreaCodeColumns = 6;
inline constexpr size_t kUserInstallDateColumns = 24;
inline constexpr size_t kUserMemoColumns = 72;

extern char g_UserName[kUserNameStore];
extern char g_UserPerson[kUserPersonStore];
extern char g_UserPhone[kUserPhoneStore];
extern char g_UserAreaCode[kUserAreaCodeStore];
extern char g_UserInstallDate[kUserInstallDateStore];
extern char g_UserMemo[kUserMemoStore];

// Fills every store with blanks over its size less one; the last byte is the NUL.
void BlankUserInfo();

// Registers BlankUserInfo as the start-up's user-information reset; run once at start.
void InstallUserInfoReset();
