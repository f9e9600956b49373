// The HTML form filler: copies a page template and fills its form controls with the current
// values of the settings they are named after (the item names of the page data script). Text
// fields get a value attribute; radio buttons and check boxes are checked, and options selected,
// when their value equals the setting. Every value written into an attribute is HTML-escaped.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>

namespace net {

inline constexpr int kFormFieldValues = 5;
inline constexpr size_t kFormFieldValueChars = 31;

// Writes the filled page; always 0. An empty template writes nothing; a template that ends
// inside a quoted string or a comment ends the output there.
int FillFormTemplate(std::string_view templateText, std::ostream& output);

// The current values of a field name: the number of values, -1 when the name cannot be read.
int LookupFormFieldValue(std::string_view name, std::array<std::string, kFormFieldValues>& values);

}  // namespace net
