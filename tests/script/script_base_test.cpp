// The game-side script base: error boxes with line and excerpt, line counting, include expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "script/script_vosk_base.h"
#include "script/script_services.h"
#include "tests/script/script_harness.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace script;

struct boxes {
  std::vector<std::pair<std::string, std::string>> shown;
  boxes() {
    platform::SetMessageBoxHook([this](std::string_view caption, std::string_view text, unsigned) {
      shown.emplace_back(std::string(caption), std::string(text));
      return platform::IDOK;
    });
  }
  ~boxes() { platform::SetMessageBoxHook({}); }
};

// A script object of a test kind: compiles a block of a file the way the kinds do.
class test_object : public CSTGScriptVoskBase {
 public:
  test_object(const std::string& path, const std::string& file) : file_(file) {
    path_ = path;
    fileText_ = std::make_shared<const std::string>(file_);
  }
  // Compiles the text between the first "{" and the last "}" of the file, against the given registry
  // (a static one when none is given).
  bool load(std::shared_ptr<type_registry> types = nullptr) {
    size_t open = file_.find('{'), close = file_.rfind('}');
    auto expanded = ExpandIncludeFunction("#include_function", file_.c_str() + open + 1,
                                          static_cast<int32_t>(close - open - 1));
    if (!expanded) return false;
    block_ = *expanded;
    blockText_ = std::make_shared<const std::string>(block_);
    lineOffset_ = CountLines(fileText_->c_str() + open);
    static type_registry static_types;
    auto rows = script_test::harness_rows();
    if (types) {
      registry_ = types;
      engine_ = std::make_shared<script_engine>(types, blockText_->c_str(), static_cast<int>(rows.size()), rows.data());
    } else {
      engine_ = std::make_shared<script_engine>(&static_types, blockText_->c_str(), static_cast<int>(rows.size()),
                                                rows.data());
    }
    if (engine_->get_error()) {
      ReportCompileError();
      errorFlag_ = 1;
      return false;
    }
    machine_ = std::make_unique<script_machine>(engine_);
    machine_->set_owner(&output);
    machine_->run();
    if (machine_->get_error()) ReportRuntimeError();
    return true;
  }
  using CSTGScriptVoskBase::ExpandIncludeFunction;
  // The machine the kinds make for the block, as they make it; its step budget.
  uint64_t game_machine_budget() {
    static type_registry static_types;
    auto rows = script_test::harness_rows();
    engine_ = std::make_shared<script_engine>(&static_types, file_.c_str(), static_cast<int>(rows.size()), rows.data());
    return MakeMachine() ? machine_->get_step_budget() : 0;
  }
  bool call(const std::string& event) {
    machine_->call(event);
    return !machine_->get_error();
  }
  // Hands out the object's texts and engine the way the compiled-script cache's record holds them.
  std::shared_ptr<const std::string> file_text() const { return fileText_; }
  std::shared_ptr<const std::string> block_text() const { return blockText_; }
  std::shared_ptr<script_engine> engine() const { return engine_; }
  int32_t error_flag() const { return errorFlag_; }
  void add_effect(int32_t id) { effectIds_.push_back(id); }
  std::string output;
  std::string block_;

 private:
  std::string file_;
};

TEST(ScriptBase, CompileErrorBoxCountsTheFileLinesBeforeTheBlock) {
  boxes b;
  // "{" on line 10 of the file; the error on line 3 of the block text is line 12 of the file.
  std::string file(9, '\n');
  file += "script_shot X {\nprint(1);\nundefined_name;\nprint(2); }";
  test_object o("script\\a.txt", file);
  EXPECT_FALSE(o.load());
  ASSERT_EQ(b.shown.size(), 1u);
  EXPECT_EQ(b.shown[0].first, "ScriptError「script\\a.txt」");
  EXPECT_EQ(b.shown[0].second, "undefined_nameは未定義の識別子です(12行目)\n↓\nundefined_name;\nprint(2); \n～～～");
  EXPECT_EQ(o.error_flag(), 1);
}

TEST(ScriptBase, RuntimeErrorBoxSetsTheFlagAndCutsTheExcerpt) {
  boxes b;
  std::string tail(200, 'x');
  test_object o("s.txt", "a {\nlet v;\nprint(v); //" + tail + "\n}");
  EXPECT_TRUE(o.load());
  ASSERT_EQ(b.shown.size(), 1u);
  const std::string excerpt = ("print(v); //" + tail).substr(0, 126);
  EXPECT_EQ(b.shown[0].second, "一回も代入していない変数を使おうとしました(3行目)\n↓\n" + excerpt + "\n～～～");
  EXPECT_EQ(o.error_flag(), 1);
}

TEST(ScriptBase, CallRoutineRunsADefinedRoutineAndReportsItsError) {
  boxes b;
  test_object o("s.txt", "a {\n@Good { print(\"good\"); }\n@Bad { let v;\nprint(v); }\n}");
  ASSERT_TRUE(o.load());
  EXPECT_TRUE(o.HasRoutine("Good"));
  EXPECT_FALSE(o.HasRoutine("Missing"));
  EXPECT_TRUE(o.CallRoutine("Missing"));
  EXPECT_TRUE(o.CallRoutine("Good"));
  EXPECT_EQ(o.output, "good\n");
  EXPECT_FALSE(o.HasError());
  EXPECT_FALSE(o.CallRoutine("Bad"));
  ASSERT_EQ(b.shown.size(), 1u);
  EXPECT_EQ(b.shown[0].second.rfind("一回も代入していない変数を使おうとしました(4行目)", 0), 0u) << b.shown[0].second;
  EXPECT_TRUE(o.HasError());
}

TEST(ScriptBase, RunawayRecursionShowsTheErrorBoxAndTheNextObjectRuns) {
  boxes b;
  test_object o("s.txt", "a {\nfunction f(n) { return f(n + 1); }\nf(0);\n}");
  EXPECT_TRUE(o.load());
  ASSERT_EQ(b.shown.size(), 1u);
  EXPECT_EQ(b.shown[0].second.rfind("関数の呼び出しが深すぎます(2行目)\n↓\n", 0), 0u) << b.shown[0].second;
  EXPECT_EQ(o.error_flag(), 1);
  test_object next("t.txt", "a {\nprint(\"next\");\n}");
  EXPECT_TRUE(next.load());
  EXPECT_EQ(next.output, "next\n");
  EXPECT_EQ(b.shown.size(), 1u);
}

TEST(ScriptBase, IncludesExpandOnceFromTheApplicationDirAndBesideTheScript) {
  testsupport::TempDir dir;
  platform::SetApplicationDirectory(dir.internal());
  dir.Write("lib/a.txt", "print(\"a\");\n#include_function \"lib\\a.txt\"\n");
  dir.Write("script/x/sub/b.txt", "print(\"b\");");
  boxes b;
  test_object o(dir.internal() + "script\\x\\main.txt",
                "s {\n// #include_function \"lib\\a.txt\"\n#include_function \"lib\\a.txt\"\n"
                "#include_function \"lib\\a.txt\"\n#include_function // comment\n \".\\sub\\b.txt\"\nprint(\"end\"); }");
  EXPECT_TRUE(o.load());
  EXPECT_TRUE(b.shown.empty());
  // The commented-out copy stays a comment; the live directive gets the text; later ones vanish.
  EXPECT_EQ(o.output, "a\nb\nend\n");
  platform::SetApplicationDirectory("");
}

TEST(ScriptBase, IncludeFailures) {
  testsupport::TempDir dir;
  platform::SetApplicationDirectory(dir.internal());
  boxes b;
  test_object o(dir.internal() + "main.txt", "");
  EXPECT_FALSE(o.ExpandIncludeFunction("#include_function", "#include_function \"missing.txt\"", 100));
  EXPECT_FALSE(o.ExpandIncludeFunction("#include_function", "x; #include_function \"open", 100));
  EXPECT_FALSE(o.ExpandIncludeFunction("#include_function", "#include_function \"..\\..\\etc\\passwd\"", 100));
  ASSERT_EQ(b.shown.size(), 3u);
  EXPECT_EQ(b.shown[0].first, "ScriptError");
  EXPECT_EQ(b.shown[0].second, "#include_function引入的文件[" + dir.internal() + "missing.txt]没找到");
  EXPECT_EQ(b.shown[1].second, "#include_function非法");
  // An empty text is a successful expansion, not a failure.
  auto empty = o.ExpandIncludeFunction("#include_script", "", 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");
  platform::SetApplicationDirectory("");
}

TEST(ScriptBase, GameMachinesHaveTheStepBudget) {
  test_object o("s.txt", "@MainLoop { }");
  EXPECT_EQ(o.game_machine_budget(), script_machine::kStepBudget);
}

TEST(ScriptBase, OneFileUnderAnySpellingOfItsPathIsIncludedOnce) {
  testsupport::TempDir dir;
  testsupport::AsProgramDirectory program(dir);
  dir.Write("script/lib/a.txt", "print(\"a\");");
  boxes b;
  // The resolver ignores ASCII case, takes '/' for '\', skips empty components and reads ".." as
  // paths do: these all name one file, from the program directory or beside the script.
  test_object o(dir.internal() + "script\\x\\main.txt",
                "s {\n#include_function \"script\\lib\\a.txt\"\n#include_function \"SCRIPT\\Lib\\A.TXT\"\n"
                "#include_function \"script/lib\\\\a.txt\"\n#include_function \".\\..\\LIB\\a.txt\"\n"
                "#include_function \".\\..\\lib\\..\\lib\\a.txt\"\nprint(\"end\"); }");
  EXPECT_TRUE(o.load());
  EXPECT_TRUE(b.shown.empty()) << b.shown.front().second;
  EXPECT_EQ(o.output, "a\nend\n");
}

TEST(ScriptBase, AFileThatIncludesItselfUnderManySpellingsIsInsertedOnce) {
  testsupport::TempDir dir;
  testsupport::AsProgramDirectory program(dir);
  // About 55 KB: a line of its own, then 1,500 directives for itself, each spelt in other cases.
  std::string self = "print(1);\n";
  for (int i = 0; i < 1500; ++i) {
    std::string spelling = "script\\inc.txt";
    int bit = 0;
    for (char& ch : spelling)
      if (std::isalpha(static_cast<unsigned char>(ch)) && ((i >> bit++) & 1))
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    self += "#include_function \"" + spelling + "\"\n";
  }
  self += "print(2);\n";
  self += std::string(55'000 - std::min<size_t>(self.size(), 55'000), ' ');
  dir.Write("script/inc.txt", self);
  boxes b;
  test_object o(dir.internal() + "script\\inc.txt", "");
  auto expanded = o.ExpandIncludeFunction("#include_function", self.c_str(), static_cast<int32_t>(self.size()));
  ASSERT_TRUE(expanded);
  EXPECT_TRUE(b.shown.empty());
  // The first directive takes the file, whose own directives then go, and so do the rest.
  std::string bare = self;
  for (size_t at; (at = bare.find("#include_function")) != std::string::npos;) bare.erase(at, bare.find('\n', at) - at);
  const std::string after = bare.substr(std::string("print(1);\n").size());
  EXPECT_EQ(*expanded, "print(1);\n" + bare + after);
}

TEST(ScriptBase, AnExpansionPastItsLimitIsRefusedWithABox) {
  testsupport::TempDir dir;
  testsupport::AsProgramDirectory program(dir);
  const std::string directive = "#include_function \"big.txt\"";
  const size_t limit = CSTGScriptVoskBase::kMaxIncludeExpansionBytes;
  struct Case {
    size_t fileSize;
    bool accepted;
  };
  for (const Case& c : {Case{limit - 2, true}, Case{limit - 1, false}}) {
    SCOPED_TRACE(c.fileSize);
    dir.Write("big.txt", "/*" + std::string(c.fileSize - 4, 'x') + "*/");
    boxes b;
    test_object o(dir.internal() + "main.txt", "");
    // The file replaces the directive between two bytes of the text.
    const std::string text = "{" + directive + "}";
    auto expanded = o.ExpandIncludeFunction("#include_function", text.c_str(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(expanded.has_value(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(expanded->size(), limit);
      EXPECT_TRUE(b.shown.empty());
    } else {
      ASSERT_EQ(b.shown.size(), 1u);
      EXPECT_EQ(b.shown[0].first, "ScriptError");
      EXPECT_EQ(b.shown[0].second, "#include_function展开后的文本超过" + std::to_string(limit) + "字节");
    }
  }
}

TEST(ScriptBase, EffectsDieWithTheObject) {
  std::vector<int32_t> deleted;
  set_effect_deleter([&](int32_t id) { deleted.push_back(id); });
  {
    test_object o("a", "");
    o.add_effect(4);
    o.add_effect(9);
  }
  set_effect_deleter({});
  EXPECT_EQ(deleted, (std::vector<int32_t>{4, 9}));
}

TEST(ScriptBase, AnObjectOutlivesTheOtherOwnersOfItsTextsEngineAndRegistry) {
  // The play's registry, and the cache's references to the texts and the engine, all go before the
  // object does; the object still runs, making values of the registry's types, and then ends cleanly
  // (the sanitizers see any access to freed memory).
  auto types = std::make_shared<type_registry>();
  std::weak_ptr<type_registry> registry = types;
  auto object = std::make_unique<test_object>(
      "script\\a.txt", "script_enemy_main { let a = [1]; let s = \"x\"; @MainLoop { a = a ~ [2]; s = s ~ \"y\"; } }");
  ASSERT_TRUE(object->load(types));
  std::weak_ptr<const std::string> fileText = object->file_text(), blockText = object->block_text();
  std::weak_ptr<script_engine> engine = object->engine();
  types.reset();
  EXPECT_TRUE(object->call("MainLoop"));
  EXPECT_TRUE(object->call("MainLoop"));
  EXPECT_FALSE(registry.expired());
  EXPECT_EQ(object->block_text()->find("let a"), 1u);
  object.reset();
  EXPECT_TRUE(registry.expired());
  EXPECT_TRUE(fileText.expired());
  EXPECT_TRUE(blockText.expired());
  EXPECT_TRUE(engine.expired());
}

TEST(ScriptBase, EnginesShareTheirRegistryWithTheirOwners) {
  auto types = std::make_shared<type_registry>();
  auto rows = script_test::harness_rows();
  auto engine = std::make_shared<script_engine>(types, "let x = [1];", static_cast<int>(rows.size()), rows.data());
  EXPECT_EQ(engine->get_shared_registry(), types);
  std::weak_ptr<type_registry> watch = types;
  types.reset();
  {
    script_machine machine(engine);
    engine.reset();  // the machine keeps the engine, the engine the registry
    machine.run();
    EXPECT_FALSE(machine.get_error());
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
  // A registry the engine does not own is not shared.
  static type_registry fixed;
  script_engine unowned(&fixed, "", static_cast<int>(rows.size()), rows.data());
  EXPECT_EQ(unowned.get_registry(), &fixed);
  EXPECT_EQ(unowned.get_shared_registry().use_count(), 0);
}

}  // namespace
