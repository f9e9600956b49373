// The work that follows a successful upload from the main unit, shared by the LAN transfers of
// the installer menu and the remote transfers of the dial-up dialog.
#pragma once

#include <string>

class LinkSessionPort;

// Merges the received command-group files "dset-000.txt" ... "dset-800.txt" and "dset-9000.txt"
// of `folder` (no trailing "/") into "<folder>/data-set.txt": a 192-byte blank user record with the
// local date and time, then each file's records after its own head line, each record without its
// leading white space. Missing files are skipped. The file replaces the old one only when
// complete. True when it was written.
bool MergeDataSetFile(const std::string& folder);

// After a unit upload: the merge above in the base folder. True on success.
bool PostProcessUnitUpload();

// After a speed-dial upload: imports "sys-tan.txt" and "naisen.txt" of the base folder (the
// phone-book CSV mode on) and copies the speed-dial area into both working copies. True when both
// imports succeeded.
bool PostProcessSpeedDialUpload();

// Before a download: writes "sys-tan.txt" and "naisen.txt" into the base folder and has the
// session build the transfer files from them (`speedDial`: the speed-dial and extension files;
// `unitData`: the command-group files), the work folder set to the base folder. False as soon as
// one step fails; the transfer must not start then.
bool BuildDownloadFiles(LinkSessionPort& session, bool speedDial, bool unitData);
// Shown when BuildDownloadFiles failed.
inline constexpr const char* kBuildErrorText = "\nファイルデータ保存エラー発生\n";

// The error box shown in place of the completion box when a post-processing failed.
inline constexpr const char* kPostProcessErrorText = "\nファイルデータ取得エラー発生\n";
inline constexpr const char* kPostProcessErrorTitle = "エラー";
