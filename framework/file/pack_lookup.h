#pragma once
// Looking a name up in registered pack archives as every loader does: the archives in list order, the
// entry of the name's file name and extension in each. An archive's directory is the one its
// registration kept (for the application's own directory and pack list), so the lookup reads nothing
// of an archive that lacks the entry and only the entry of the one that holds it; a kept directory
// whose file has changed since is read again.
#include <functional>
#include <list>
#include <string>

class CPackFile;

// Called with the open archive, the entry's place in it and the archive's name; true ends the lookup.
using PackEntryVisit = std::function<bool(CPackFile& pack, size_t entry, const std::string& packName)>;

// Visits, in list order, each archive (names relative to the directory, which ends in '\') that opens
// and holds an entry for the path, until a visit returns true. True when one did.
bool VisitPackEntries(const std::string& path, const std::string& directory, const std::list<std::string>& packs,
                      const PackEntryVisit& visit);
