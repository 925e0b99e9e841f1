/*
 * Goes through the archives in list order and hands the first match to the visitor, moving on when
 * the visitor returns false. A kept directory without the name rules an archive out before it is
 * opened; with no kept directory, the archive's own is read instead.
 */
#include "framework/file/pack_lookup.h"

#include <memory>

#include "framework/app/game_app_base.h"
#include "framework/file/pack_file.h"

namespace {

// What the application's registration of the name kept, when the lookup is in its directory.
std::shared_ptr<const CPackDirectory> KeptDirectory(const std::string& directory, const std::string& name) {
  const CGameAppBase* app = GetGameApp();
  // Kept directories belong to the application's current directory; the same archive name under
  // another directory may be a different file.
  if (app == nullptr || app->GetCurrentDirectory() != directory) return nullptr;
  return app->GetPackDirectory(name);
}

}  // namespace

bool VisitPackEntries(const std::string& path, const std::string& directory, const std::list<std::string>& packs,
                      const PackEntryVisit& visit) {
  for (const std::string& name : packs) {
    std::shared_ptr<const CPackDirectory> kept = KeptDirectory(directory, name);
    if (kept && kept->Find(path) < 0) continue;
    CPackFile pack;
    if (!pack.Open(directory + name, std::move(kept))) continue;
    // Looked up again after opening, because Open may drop the kept directory for a changed file,
    // and the entry's place may then differ.
    const int entry = pack.FindEntry(path);
    if (entry >= 0 && visit(pack, static_cast<size_t>(entry), name)) return true;
  }
  return false;
}
