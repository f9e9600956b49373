/*
 * Escapes element text by replacing the three markup characters with entities and copying every
 * other byte unchanged.
 */
#include "files/xml_text.h"

std::string EscapeXmlText(std::string_view text) {
    std::string out;
    // The output is never shorter than the input, because each entity only lengthens it.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}
