#pragma once
// The file a loader finds under a name, as one key: the disk file the name resolves to (the lookup
// ignores letter case, so many spellings find one file), else the entry of the name's file name and
// extension in the first registered pack archive holding one (the archive's file and the entry's
// place in it). Names that find the same file have the same key, so caches keyed by it hold each file
// once whatever it was called. The lookups are the loader's own: disk first, then the packs in order.
#include <list>
#include <string>

#include "framework/file/path_origin.h"

namespace platform {
class CaseMatchMemo;
}

// Empty when the name finds nothing, or is outside input that leaves the program directory. Uses the
// application's directory and pack list (none while no application object exists).
std::string FileKeyOf(const std::string& path, PathOrigin origin = PathOrigin::Outside);
// The same with the application directory (ending in '\') and the pack list given; the path is used
// as given.
std::string FileKeyOf(const std::string& path, const std::string& directory, const std::list<std::string>& packs);
// The two halves of that lookup, for loaders that look a name up on disk under one path and in the
// packs under another: the disk file at the path, and the first pack entry of the name's file name.
// With a memo, names found ignoring letter case come from it (for many lookups in a row).
std::string DiskFileKeyOf(const std::string& path, platform::CaseMatchMemo* memo = nullptr);
std::string PackFileKeyOf(const std::string& name, const std::string& directory, const std::list<std::string>& packs);
