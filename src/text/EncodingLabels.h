// The names an Encode value can give an encoding: the plug-in's own names
// of the four encodings it sends, and every label the WHATWG Encoding
// Standard gives an encoding, as sites and browsers name them. One table
// serves both questions asked of a value: which of the four it names, and
// whether it names an encoding the plug-in does not send.
#pragma once

#include <optional>
#include <string_view>

#include "text/EncType.h"

namespace kestrova {

struct TEncodingLabel {
  std::string_view Name; // in lower case
  // The kind the plug-in sends the encoding as; nothing for an encoding it
  // does not send.
  std::optional<TEncType> Kind;
};

// The entry whose name Value is, read as the Standard's "get an encoding"
// reads a label: ASCII white space (tab, line feed, form feed, carriage
// return, space) at both ends dropped, ASCII letters in either case, every
// other byte as it is. Null when Value names no encoding.
const TEncodingLabel* FindEncodingLabel(std::string_view Value) noexcept;

} // namespace kestrova
