/*
 * Checks how compiled script blocks are keyed, found, cleared and kept alive. Blocks are stored
 * per file path and looked up by path and block name, and Find hands out shared records. A record
 * owns its texts, type registry and engine, so someone who holds it can go on running a machine
 * after the cache has let it go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/language_builtins.h"
#include "script/script_machine.h"
#include "stg/stage/script_block_cache.h"

namespace {

using script::script_engine;
using script::type_registry;

// Builds a record as the cache stores it, with file and source text sharing one string. A script
// error does not stop it: the engine is still returned, and a test that runs it has to check
// get_error first.
CompiledScriptCache::Record Compiled(const std::shared_ptr<type_registry>& types, const std::string& text,
                                     ScriptBlockKind kind = ScriptBlockKind::Enemy) {
  auto record = std::make_shared<CSTGScriptBlockRecord>();
  record->kind = kind;
  record->fileText = std::make_shared<const std::string>(text);
  record->sourceText = record->fileText;
  record->registry = types;
  record->engine = std::make_shared<script_engine>(types, record->sourceText->c_str(),
                                                   script::language_row_count(), script::language_rows());
  return record;
}

TEST(ScriptBlockCacheTest, KeysOfArchiveEntriesNeverMeetDiskPaths) {
  // The bar separates archive and entry, and Windows does not allow it in file names, so such a
  // key can't equal a disk path.
  EXPECT_EQ(ScriptCacheKey("script\\pack.dat", "stage1.txt"), "script\\pack.dat|stage1.txt");
  EXPECT_NE(ScriptCacheKey("script\\pack.dat", "stage1.txt"), ScriptCacheKey("script\\pack.dat", "stage2.txt"));
}

TEST(ScriptBlockCacheTest, FindByFileAndBlock) {
  auto types = std::make_shared<type_registry>();
  CompiledScriptCache cache;
  CompiledScriptCache::Blocks blocks;
  blocks[""] = Compiled(types, "@Initialize { }");
  blocks["Fairy"] = Compiled(types, "@MainLoop { }");
  cache.Store("script\\a.txt", blocks);
  // Comparing pointers shows that the stored record itself comes back. Both names are
  // case-sensitive, and a miss gives nullptr.
  EXPECT_EQ(cache.Find("script\\a.txt", ""), blocks[""]);
  EXPECT_EQ(cache.Find("script\\a.txt", "Fairy"), blocks["Fairy"]);
  EXPECT_EQ(cache.Find("script\\a.txt", "fairy"), nullptr);
  EXPECT_EQ(cache.Find("script\\A.txt", ""), nullptr);
  EXPECT_TRUE(cache.Contains("script\\a.txt"));
}

TEST(ScriptBlockCacheTest, ClearExceptKeepsOneFileAndNamesTheRestInKeyOrder) {
  auto types = std::make_shared<type_registry>();
  CompiledScriptCache cache;
  for (const char* path : {"player\\p.txt", "script\\b.txt", "script\\a.txt"})
    cache.Store(path, {{"", Compiled(types, "@Initialize { }")}});
  // The extra parentheses keep the commas of the braced list from splitting the macro's arguments.
  // The files were stored in another order, so the sorted result doesn't merely repeat it.
  EXPECT_EQ(cache.ClearExcept(std::string("player\\p.txt")),
            (std::vector<std::string>{"script\\a.txt", "script\\b.txt"}));
  EXPECT_EQ(cache.GetEntryCount(), 1u);
  EXPECT_TRUE(cache.Contains("player\\p.txt"));
  EXPECT_EQ(cache.ClearExcept(std::nullopt), (std::vector<std::string>{"player\\p.txt"}));
  EXPECT_EQ(cache.GetEntryCount(), 0u);
}

TEST(ScriptBlockCacheTest, AMachineOutlivesTheCacheAndTheRegistryOwner) {
  std::unique_ptr<script::script_machine> machine;
  {
    auto types = std::make_shared<type_registry>();
    CompiledScriptCache cache;
    cache.Store("script\\a.txt", {{"", Compiled(types, "let x = [1, 2]; @MainLoop { x = x ~ [3]; }")}});
    CompiledScriptCache::Record record = cache.Find("script\\a.txt", "");
    ASSERT_FALSE(record->engine->get_error()) << record->engine->get_error_message();
    machine = std::make_unique<script::script_machine>(record->engine);
    // The top-level code has to run before any event, as it gives x the array that MainLoop
    // extends.
    machine->run();
    // The object keeps the record (engine, texts and registry) as it keeps its machine.
    auto kept = record;
    // From here the cache, the test's registry pointer and record let go in turn, and kept alone
    // holds the compiled block while MainLoop runs.
    cache.ClearAll();
    types.reset();
    record.reset();
    machine->call("MainLoop");
    EXPECT_FALSE(machine->get_error());
    machine.reset();
    // A count of 1 shows that neither the cache nor the machine still holds the record.
    EXPECT_EQ(kept.use_count(), 1);
  }
}

}  // namespace
