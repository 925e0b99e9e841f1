#pragma once
// The scans that fill the script lists. Directories are given relative to the program directory and
// end with a backslash ("script\"). Records come in listing order; the lists sort them.
#include <string>
#include <vector>

#include "front/catalogue/script_index.h"
#include "front/catalogue/script_info.h"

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
