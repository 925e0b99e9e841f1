#pragma once
// The scans that fill the script lists. Directories are given relative to the program directory and
// end with a backslash ("script\"). Records come in listing order; the lists sort them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "front/catalogue/script_index.h"
#include "front/catalogue/script_info.h"

// A scan looks at no more than kMaxScannedScriptFiles files and directories, each entry of an archive
// counting as one file (no more than kMaxPackEntries of one archive): the files past them are not
// listed. A catalogue of tens of thousands of scripts is listed whole, and no folder or archive makes
// the list take long to appear.
inline constexpr size_t kMaxScannedScriptFiles = 32768;
// Of each file and archive entry only the first kScriptHeaderBytes are read for its header: the header
// lines stand at the top of a script, and a header value is at most kHeaderValueBytes long.
inline constexpr uint32_t kScriptHeaderBytes = 65536;

// Every catalogue script below dir, sub-directories included (not the media directories, and no
// directory twice on one path), plain files and the scripts inside pack archives. A file whose path
// and last-write time the old index holds is taken from it unopened; every record found goes into the
// new index.
void ScanScripts(const std::string& dir, ScriptIndexLists& index, std::vector<CScriptInfo>& records);

// The scripts of dir itself, plus one directory entry (type 4, path " name", title "[DIR.] name")
// for each sub-directory. No cache.
void ScanDirectory(const std::string& dir, std::vector<CScriptInfo>& records);

// Stable, by path in the one name ordering (directory entries first; an archive's scripts keep their
// entry order).
void SortScriptRecords(std::vector<CScriptInfo>& records);
