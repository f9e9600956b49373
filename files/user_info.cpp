/*
 * Keeps the six user-information stores, and a reset that fills each with blanks and ends it with
 * a NUL; InstallUserInfoReset hands that reset to the start-up through g_UserInfoResetHook.
 */
#include "files/user_info.h"

#include <cstring>

#include "engine/startup.h"

char g_UserName[kUserNameStore];
char g_UserPerson[kUserPersonStore];
char g_UserPhone[kUserPhoneStore];
char g_UserAreaCode[kUserAreaCodeStore];
char g_UserInstallDate[kUserInstallDateStore];
char g_UserMemo[kUserMemoStore];

namespace {
template <size_t N>
void Blank(char (&store)[N]) {
    std::memset(store, ' ', N - 1);
    store[N - 1] = '\0';
}
}  // namespace

void BlankUserInfo() {
    Blank(g_UserName);
    Blank(g_UserPerson);
    Blank(g_UserPhone);
    Blank(g_UserAreaCode);
    Blank(g_UserInstallDate);
    Blank(g_UserMemo);
}

void InstallUserInfoReset() {
    g_UserInfoResetHook = BlankUserInfo;
}
