/*
 * Builds one text key for the file a name leads to, trying disk before the packs. The form with an
 * origin turns away paths MayLoad rejects, then passes the application's directory and packs to
 * the form that takes them. An empty string means nothing was found, and is what sends the lookup
 * on from disk to packs.
 */
#include "framework/file/file_key.h"

#include <optional>

#include "framework/app/game_app_base.h"
#include "framework/file/pack_lookup.h"
#include "platform/path_resolver.h"
#include "platform/program_directory.h"

std::string FileKeyOf(const std::string& path, PathOrigin origin) {
  if (!MayLoad(path, origin)) return {};
  if (CGameAppBase* app = GetGameApp()) return FileKeyOf(path, app->GetCurrentDirectory(), app->GetPackList());
  return FileKeyOf(path, platform::ApplicationDirectory(), {});
}

std::string FileKeyOf(const std::string& path, const std::string& directory, const std::list<std::string>& packs) {
  std::string disk = DiskFileKeyOf(path);
  return disk.empty() ? PackFileKeyOf(path, directory, packs) : disk;
}

std::string DiskFileKeyOf(const std::string& path, platform::CaseMatchMemo* memo) {
  const std::optional<std::string> native = platform::ResolveExistingFile(path, memo);
  return native ? "disk:" + *native : std::string();
}

std::string PackFileKeyOf(const std::string& path, const std::string& directory, const std::list<std::string>& packs) {
  std::string key;
  VisitPackEntries(path, directory, packs, [&](CPackFile&, size_t entry, const std::string& name) {
    const std::optional<std::string> archive = platform::ResolveExistingFile(directory + name);
    // Entry 3 of an archive gives the archive's resolved path between "pack:" and "#3", so entries
    // of one archive get different keys.
    if (archive) key = "pack:" + *archive + "#" + std::to_string(entry);
    return archive.has_value();
  });
  return key;
}
