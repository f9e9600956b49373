// Transfer files of the phone books and the key settings: the speed-dial CSV cut into files of
// 500 entries, the extension CSV into three files, and the one-touch keys and multima buttons
// rendered from the key tables. Every file is written in binary mode: "\n" is one line feed.
#pragma once

#include <string>

// Reads the speed-dial CSV "sys-tan.txt" (user record, header, entry lines) and writes
// "sys-tan0000.txt" (the first target) and, every further 500 entries, the next file beside it
// ("sys-tan0500.txt" ... "sys-tan9500.txt", which takes every entry from 9,501 on). With the
// comma flag 1 every "," of an entry line becomes "s"; "&", "<" and ">" are written as entities.
// 1 done; 0 when the source cannot be read or a target cannot be written (the files finished
// before stay).
int WriteSysTanFiles(const std::string& sourcePath, const std::string& firstTargetPath, int commaFlag);

// The same for the extension CSV "naisen.txt": "naisen101.txt" (the first target) with lines
// 1-43, "naisen144.txt" with 44-86 and "naisen337.txt" with the rest.
int WriteNaisenFiles(const std::string& sourcePath, const std::string& firstTargetPath, int commaFlag);

// One key item of an i-command line (its first 80 columns): phase 0 the one-touch form
// ("101_01@B@01@label,"), phase 1 the multima form ("101_16_8@A_00@label,"). The last key of
// station 148 has no ",". The label never carries a NUL: an unused byte of its field is a blank,
// and blanks at the end of the item are removed.
std::string FormatMultimaLines(const char* line, int phase, int firmwareFlag);

// Renders the key tables and writes "one-touch.txt" at `oneTouchPath` and the four multima files
// named from `multimaPath` ("multima.txt" becomes "multima101.txt", "multima113.txt",
// "multima125.txt", "multima137.txt"). Unless the firmware flag is 1, a one-touch value "D,938"
// is written as "F,999". 1 when every file was written; 0 when the key tables render nothing or
// a file cannot be written.
int WriteMultimaFiles(const std::string& oneTouchPath, const std::string& multimaPath, int progressFlag,
                      int firmwareFlag);
