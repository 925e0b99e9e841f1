#pragma once
// Reading a catalogue script's header: its kind from the markers and the #Key[value] fields, each
// the balanced bracket after the key's first occurrence anywhere in the text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "front/catalogue/script_info.h"
#include "front/script_index_entry.h"

// The longest value a header field keeps (a longer bracket is cut, never inside a double-byte
// character).
constexpr size_t kHeaderValueBytes = 65535;

// The bracket after the key's first occurrence; nothing when the key is absent or its bracket does not
// close.
std::optional<std::string> ReadHeaderValue(std::string_view text, std::string_view key);

// The record of a catalogue script (path, packEntry and inPack as given, the rest from the text);
// nothing when the text is not a catalogue script.
std::optional<CScriptInfo> ParseScriptHeader(std::string_view text, const std::string& path,
                                             const std::string& packEntry, int32_t inPack);

// The cache entry of a record, and the record of a cache entry.
ScriptIndexEntry ToIndexEntry(const CScriptInfo& info);
CScriptInfo FromIndexEntry(const ScriptIndexEntry& entry);
