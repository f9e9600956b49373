// The four data files the user saves and reads in the data-file dialog: settings (".dat1"), key
// settings (".dat2"), phone book (".dat3") and extension phone book (".dat4"). All are Shift-JIS
// XML with the same head: declaration, "<root>", the date of writing in "<CHECK>" and the user
// record in "<USER>". The bodies reuse the transfer formats: dset items, key items and phone-book
// CSV. The element texts carry "&", "<" and ">" as entities; a file without them holds the bytes
// of the plain format.
//
// Every writer builds the whole file and replaces the target only after a checked write and
// close; a writer that fails leaves no partial target.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

// Data-file kinds, as the dialog's buttons number them.
enum DataFileKind : int {
    kDataFileSettings = 0,       // .dat1
    kDataFilePhoneBook = 1,      // .dat3 (or .csv)
    kDataFileExtensionBook = 2,  // .dat4 (or .csv)
    kDataFileKeySettings = 3,    // .dat2
};

// One .dat2 one-touch line: 27 bytes of item, ",", CR, LF (the last line without ",").
inline constexpr size_t kDat2ItemBytes = 27;

// The common head, ending with the "</USER>" line.
std::string FormatDataFileHead(const std::tm& time);

// Whole files from the data image (settings, keys) or from the CSV written by the record files
// (phone books: user record, header, entry lines). Empty when the image renders nothing.
std::string FormatDat1File(const std::tm& time);
std::string FormatDat2File(const std::tm& time, int reformatFlag, int progressFlag, int firmwareFlag);
std::string FormatDat3File(std::string_view csv, const std::tm& time);
std::string FormatDat4File(std::string_view csv, const std::tm& time, int commaFlag);

// The key item of one i-command line as the .dat2 file writes it (phase 0 one-touch, 1 multima);
// an "&" of a label is written "&#38;" beside the "&#60;" and "&#62;" of its angle brackets.
std::string FormatDat2Lines(const char* line, int phase, int reformatFlag, int firmwareFlag);
// A one-touch item cut or padded to kDat2ItemBytes: its final "," becomes a blank, and a cut
// never falls inside a double-byte character or an entity (that character or entity is left out).
std::string FitDat2Item(std::string_view item);

// The writers: 1 written, 0 when the image renders nothing or the file cannot be written. The
// .dat1 flag has no effect. The phone-book writers read the CSV at `source`.
int WriteDat1File(const std::string& path, int flag);
int WriteDat2File(const std::string& path, int reformatFlag, int progressFlag, int firmwareFlag);
int WriteDat3File(const std::string& source, const std::string& target);
int WriteDat4File(const std::string& source, const std::string& target, int commaFlag);
