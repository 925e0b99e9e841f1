#pragma once
// Confinement of paths built from outside input (scripts, script headers, replay and data files) to
// the application directory, and the one ordering of file names, which the confinement's folder
// comparison shares with sorting and listings.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The path is either the application directory's exact bytes followed by outside text, or outside
// text alone (relative to the application directory). The outside text may not be absolute (a leading
// '\' or '/', or a drive "X:"); "." and empty components are dropped, and a ".." with no component
// left to drop refuses the path, even where later components lead back inside. Lexical: links are not
// followed. The result is the path relative to the application directory, components joined with
// '\' (empty for the directory itself), or nothing when refused. With a list of allowed
// sub-directories ("snapshot\", ...), the result must also be one of them or lie below one, their
// components compared ignoring ASCII case as the resolver matches them.
std::optional<std::string> ConfinePath(std::string_view internalPath,
                                       const std::vector<std::string_view>& allowedDirectories = {});
// ConfinePath's yes-or-no answer without a list. Loaders of outside input check paths with it.
bool IsWithinApplicationDirectory(std::string_view internalPath);

// The one ordering of names for sorting and listings: <0, 0 or >0. A double-byte character is one
// unit compared by its two bytes, a single byte is compared with A-Z folded to a-z, and a text that is
// a prefix of another comes first. 0 means equal ignoring ASCII case.
int CompareFileNames(std::string_view a, std::string_view b);
// The name's key for sorting many names: keys compared byte for byte (as unsigned bytes, a prefix
// first) are in CompareFileNames order, so a sort makes each key once instead of folding per compare.
std::string FileNameOrderKey(std::string_view name);

}  // namespace platform
