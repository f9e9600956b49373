// Record files: the user record (raw style) followed by a body, selected by a record-file kind.
// Kind 1 carries the speed-dial CSV ("sys-tan.txt" or a user's ".csv"), kind 2 the extension CSV
// ("naisen.txt" or a user's ".csv"). Other kinds do nothing and return 0.
#pragma once

#include <string>
#include <string_view>

inline constexpr int kRecordFileSpeedDial = 1;
inline constexpr int kRecordFileExtension = 2;

// Results of the writer and the reader.
inline constexpr int kRecordFileDone = 0;
inline constexpr int kRecordFileCannotOpen = 30;

// The record-file folder and file name, set by the caller before each call. The file is the
// folder joined with the name.
extern std::string g_WorkFolderPtr;
extern std::string g_RecordFileNamePtr;

// A CSV body is read into the line buffer up to this many 192-byte pieces.
inline constexpr size_t kRecordFileBodyPieces = 10000;

// Writes the record file of the kind: the user record, then the rendered list as CSV. The file
// is created with mode 0600 and replaces the old one only when every byte went out; when it
// cannot be created the folder is created and the file tried once more. 0 written (or an unknown
// kind, nothing written); 30 when the file could not be created or written.
int WriteRecordFile(int kind);
// Reads the record file of the kind back: the user information from a leading user record (a
// file whose first byte is not "2" has none, and the user information is then empty), the CSV
// body parsed and stored. 30 when the file cannot be opened; otherwise 0.
int ReadRecordFile(int kind);

int ExportRecordFile(int kind);
int ImportRecordFile(int kind);

// Lays the body end to end into g_LineBuffer (at most 10,000 pieces of 192 bytes) and hands the
// byte count to the CSV reader of the kind. 1 when at least one byte was read, else 0.
int LoadCommandRecords(std::string_view body, int kind);
