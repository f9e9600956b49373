// Element text of the XML-like files the program writes: the data files and the transfer files
// carry "&", "<" and ">" as entities.
#pragma once

#include <string>
#include <string_view>

// "&", "<" and ">" as "&amp;", "&lt;" and "&gt;"; everything else as it stands.
std::string EscapeXmlText(std::string_view text);
