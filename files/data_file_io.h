// Reading a data file into the data image and saving the data image into one, as the data-file
// dialog's four kind buttons start them. The dialog itself belongs to the shell; this logic talks
// to the user through the platform's file choosers and message boxes, and to the dialog through
// DataFileControls, which it asks to disable and enable the dialog's buttons.
#pragma once

#include <string>

#include "files/data_files.h"

// Set by the opener before the dialog is shown: 0 read, 1 save.
extern int g_DataFileSaveMode;
// Set by each kind button (DataFileKind).
extern int g_DataFileKind;
// Folder of the last chosen file, ending in "/".
extern std::string g_DataFileFolder;

// The dialog's side: while busy, its four kind buttons, its cancel button and its close box are
// disabled.
class DataFileControls {
public:
    virtual ~DataFileControls() = default;
    virtual void SetBusy(bool busy) = 0;
};

// Message texts (UTF-8) and captions of the reading and saving.
inline constexpr char kDataFileNotFoundText[] = " ファイルが見つかりません。再度ファイルを選択して下さい。";
inline constexpr char kDataFileNotFoundTitle[] = "ファイルの確認";
inline constexpr char kDataFileCannotOpenText[] =
    "ファイルが読み込めません。\n\n他のアプリケーションで使用していないか、確認して下さい。";
inline constexpr char kDataFileCannotOpenTitle[] = "オープンエラー";
inline constexpr char kDataFileMissingText[] = "\nファイルがありません。\n";
inline constexpr char kDataFileReadErrorText[] = "\nファイルデータ取得エラー発生\n";
inline constexpr char kDataFileSaveErrorText[] = "\nファイルデータ保存エラー発生\n";
inline constexpr char kDataFileNoSpaceText[] = "\n空き容量が不足しています。\n";
inline constexpr char kDataFileErrorTitle[] = "エラー";
inline constexpr char kDataFileOpenTitle[] = "ファイルの選択";
inline constexpr char kDataFileSaveTitle[] = "ファイルの保存";

// Free bytes a save of each kind needs on the target volume.
inline constexpr unsigned long long kDat1FreeBytes = 750000;
inline constexpr unsigned long long kDat2FreeBytes = 50000;
inline constexpr unsigned long long kDat3FreeBytes = 12000;
inline constexpr unsigned long long kDat4FreeBytesSmall = 2000;  // extension list of 10
inline constexpr unsigned long long kDat4FreeBytesLarge = 4000;  // extension list of 20

// Lets the user choose a file of kind g_DataFileKind and reads it: the user information from its
// user record, its values into the data image. Reports only failures, by message box. A failed
// reading leaves the user information as it was.
void ReadDataFile(DataFileControls* controls = nullptr);
// Lets the user choose a file name and saves the data image as kind g_DataFileKind. Reports only
// failures.
void SaveDataFile(DataFileControls* controls = nullptr);

class CXmlReader;
// Replays the page elements of a settings document into the data image in the order of their
// program codes (the extension-number block before code 081, codes 430 and 710 before 084),
// appending every command to `sink`. A received transfer file carries the codes of its range
// only.
void ReplaySettingsDocument(const CXmlReader& reader, std::string& sink, int firstCode = 0,
                            int lastCode = 9599);

// A kind button: sets g_DataFileKind, reads or saves by g_DataFileSaveMode, and after every read
// of a phone book takes the speed-dial snapshot of the web-setting pages again.
void RunDataFileButton(int kind, DataFileControls* controls = nullptr);
