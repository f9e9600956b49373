// Import of the values that the XML data and transfer files carry as element text: page values
// replayed as maintenance commands, key items stored as key assignments, and phone-book sections
// turned back into CSV text. Each converter also appends what it produced to a sink owned by the
// caller (the reading's scratch file, the link's received text file, or the CSV read next).
// Nothing is reported: a value the engine refuses is simply not stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/xml_reader.h"

// Every command handed to the engine fits a buffer of this many bytes with its terminator; a
// longer one is skipped.
inline constexpr size_t kImportCommandBuffer = 64;
// Width of the key line that the key-item converters return (without its line end).
inline constexpr size_t kImportKeyLineChars = 190;
// Number of code-084 and code-085 commands the code-9535 replay runs again (each).
inline constexpr unsigned kCodeReplaySlots = 240;

// Commands built for codes 084 and 085 during the current import, in file order; the code-9535
// replay runs them again. Emptied at the start of every import.
extern std::vector<std::string> g_Code84Commands;
extern std::vector<std::string> g_Code85Commands;
void ResetImportCollections();

// Runs one command per item of a page element's value text (an item ends at "," or at a line
// end) and appends each command with "\n" to the sink. Codes 083, 163 and 164 run their default
// command when no item gave one; code 9535 replays the collected code-084 and code-085 commands.
// Returns the last command with its "\n", or an empty text.
std::string ImportPageValues(int code, std::string_view values, std::string& sink, int spare = 0);

// Builds the maintenance command of one item of a page element and runs it; empty (and nothing
// run) when the command does not fit its buffer.
std::string BuildPageCommand(int code, std::string_view item, int spare = 0);

// One key-assignment command per item of the first element of the list; each item's key line
// with "\r\n" goes to the sink.
void ImportOneTouchItems(const XmlNodeList& list, std::string& sink);
void ImportMultimaItems(const XmlNodeList& list, std::string& sink);

// Builds and runs the command of one item; returns its key line, or an empty text (nothing run)
// when a part of the item does not fit the key line or the command buffer.
std::string ImportOneTouchItem(std::string_view item);
std::string ImportMultimaItem(std::string_view item);

// The CSV of a "systan" or "naisen" element: header, then the element's text with its line ends
// rewritten. Mode 1 for the data-file reading, 0 for the main-unit link.
void ConvertSpeedDialNode(const XmlNodeList& list, std::string& sink, int mode);
void ConvertExtensionNode(const XmlNodeList& list, std::string& sink, int mode);

// The same from the raw bytes of a data file that is no well-formed document.
void ConvertSpeedDialText(std::string_view source, std::string& sink, int mode);
void ConvertExtensionText(std::string_view source, std::string& sink, int mode);
