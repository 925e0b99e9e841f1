/*
 * Runs the events of a first-generation script and answers its sound, graphic and enemy builtins.
 * RunInitialize records the main event's body for the steps and executes the initialize event;
 * RunFinalize executes the finalize event. Both locate events with FindWord and cut out their
 * bodies with EventBody. Builtins arrive as call records and go on to the installed
 * FirstGenGameServices, file names being stripped of blanks and checked first.
 */
#include "script/firstgen/game_script_base.h"

#include <unordered_map>

#include "platform/path_confinement.h"
#include "script/firstgen/game_services.h"
#include "framework/math/int_truncate.h"

namespace {
enum class AppStatement { LoadMusic, PlayMusic, DeleteMusic, LoadSE, PlaySE, DeleteSE, LoadGraphic, DeleteGraphic };

const firstgen::NameMap<AppStatement>& AppStatements() {
  static const firstgen::NameMap<AppStatement> table = {
      {"LoadMusic", AppStatement::LoadMusic},   {"PlayMusic", AppStatement::PlayMusic},
      {"DeleteMusic", AppStatement::DeleteMusic}, {"LoadSE", AppStatement::LoadSE},
      {"PlaySE", AppStatement::PlaySE},         {"DeleteSE", AppStatement::DeleteSE},
      {"LoadGraphic", AppStatement::LoadGraphic}, {"DeleteGraphic", AppStatement::DeleteGraphic},
  };
  return table;
}

constexpr uint32_t kColorKey = 0xFF000000;
constexpr int32_t kFormatA8R8G8B8 = 21;
}  // namespace

void CTScriptBase::ResetState() {
  CScriptBase::Reset();
  archiveName_ = "sorvan.dat";
}

// A temporary script collects the names, registerOwn's first and then those Reset adds.
// ResetWithNames takes the result, so later scripts of the kind need not register them again.
CScriptBase::Names CTScriptBase::BuildKindNames(void (*registerOwn)(CScriptBase& script)) {
  CTScriptBase kind;
  registerOwn(kind);
  kind.Reset();
  return kind.ShareNames();
}

void CTScriptBase::ResetWithNames(const Names& names) {
  AdoptNames(names);
  ResetState();
}

void CTScriptBase::Reset() {
  ResetState();
  // A name added here also needs an entry in AppStatements(); without one ExecuteAppStatement
  // answers 1 and does nothing.
  for (const char* name : {"LoadMusic", "PlayMusic", "DeleteMusic", "LoadSE", "PlaySE", "DeleteSE",
                           "LoadGraphic", "DeleteGraphic"})
    AddStatement(name, 1);
  AddFunction("GetEnemyNum", 0);
  AddFunction("GetEnemyBossLife", 0);
}

int32_t CTScriptBase::ExecuteAppStatement(CallRecord record) {
  auto it = AppStatements().find(record.name);
  FirstGenGameServices* game = GetFirstGenGameServices();
  if (it == AppStatements().end() || record.args.empty()) return 1;
  // Strips the record's own copy in place, so the check below and the services see the same text.
  const std::string& file = StripBlanks(record.args[0]);
  // The name is script text: one that leads out of the program directory is not used.
  if (!platform::IsWithinApplicationDirectory(file)) return 1;
  switch (it->second) {
    case AppStatement::LoadMusic:
    case AppStatement::LoadSE: game->LoadSound(file); break;
    case AppStatement::PlayMusic:
      // Loading comes first, so a script may play a file it never loaded itself.
      game->LoadSound(file);
      game->PlaySound(file, -1, 0.0, 0.0);
      break;
    case AppStatement::PlaySE:
      game->LoadSound(file);
      game->PlaySound(file, 1, 0.0, 0.0);
      break;
    case AppStatement::DeleteMusic:
    case AppStatement::DeleteSE: game->DeleteSound(file); break;
    case AppStatement::LoadGraphic: game->LoadTexture(file, kColorKey, kFormatA8R8G8B8); break;
    case AppStatement::DeleteGraphic: game->DeleteTexture(file); break;
  }
  return 1;
}

double CTScriptBase::CallFunction(CallRecord record) {
  // Zero doubles as "not a math function": a math result of 0 falls through the name checks and is
  // still returned as 0.
  double v = CallMathFunction(record);
  if (v != 0) return v;
  FirstGenGameServices* game = GetFirstGenGameServices();
  if (record.name == "GetEnemyNum") return game->EnemyCount();
  if (record.name == "GetEnemyBossLife") return game->BossLife();
  return v;
}

int32_t CTScriptBase::LoadText(const char* text, size_t length) {
  if (!text) length = 0;
  return LoadBytes(std::string_view(text ? text : "", length));
}

// Answers the start of the first word that contains the needle anywhere, so "@Main" also finds
// "@MainLoop".
size_t CTScriptBase::FindWord(size_t from, std::string_view needle) const {
  // Bounded by the prepared block: an event a block lacks is not taken from a later block.
  size_t end = WorkingBlockEnd();
  if (from >= end) return kNoPos;
  firstgen::TextCursor c = Cursor(from, end);
  size_t ws, we;
  size_t found = kNoPos;
  while (c.ReadWord(ws, we)) {
    if (c.View(ws, we).find(needle) != std::string_view::npos) {
      found = ws;
      break;
    }
    uint8_t first = Work()[ws];
    bool statementLike = ws != we && ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') ||
                                      first == '$' || first == '@' || first == '_');
    if (!statementLike) c.StepUnit();
  }
  // The text walked is work of the run that looks (an object a builtin makes finds its events).
  script::run_budget::charge((c.pos() - from) * kUnitsPerByte);
  return found;
}

std::string& CTScriptBase::StripBlanks(std::string& text) {
  // A name is copied unit by unit: work of the run whose builtin reads it, by its length.
  script::run_budget::charge(text.size() * kUnitsPerByte);
  firstgen::TextCursor c(text);
  std::string out;
  out.reserve(text.size());
  while (!c.AtEnd()) {
    size_t start = c.pos();
    uint8_t b = c.Peek();
    c.StepUnit();
    // Only one-byte units are dropped, which keeps multi-byte characters whole. Blanks inside the
    // name go too: "a b.wav" becomes "ab.wav".
    if (c.pos() - start == 1 && (b == ' ' || b == '\t' || b == '\n')) continue;
    out.append(text, start, c.pos() - start);
  }
  text.swap(out);
  return text;
}

// The body starts one byte past the name: "@Initialize" (11 bytes) at 100 gives 112. False means
// that no block end was found before the working block's end.
bool CTScriptBase::EventBody(size_t nameStart, size_t nameLength, size_t& start, size_t& end) const {
  start = nameStart + nameLength + 1;
  size_t limit = WorkingBlockEnd();
  if (start > limit) return false;
  end = FindBlockEnd(start, limit);
  return end != kNoPos;
}

int32_t CTScriptBase::RunInitialize(size_t blockOffset) {
  if (!HasSource()) return 0;
  size_t mainAt = FindWord(blockOffset, "@Main");
  if (mainAt == kNoPos) {
    SetMainBody(0, 0);  // no main event: steps do nothing
  } else {
    // The search above matches either spelling, so the length must be settled here for the body to
    // start in the right place.
    size_t nameLength = FindWord(blockOffset, "@MainLoop") != kNoPos ? 9 : 5;
    size_t start, end;
    if (EventBody(mainAt, nameLength, start, end)) {
      SetMainBody(start, end);
    } else {
      SetMainBody(0, 0);
    }
  }
  size_t initAt = FindWord(blockOffset, "@Initialize");
  // The main body is already set by now, so a 0 here does not mean that the script has no main
  // event.
  if (initAt == kNoPos) return 0;
  size_t start, end;
  if (EventBody(initAt, 11, start, end)) ExecuteBlock(start, end);
  return 1;
}

int32_t CTScriptBase::RunFinalize(size_t blockOffset) {
  if (!HasSource() || Work().empty() || IsFailed()) return 0;
  size_t at = FindWord(blockOffset, "@Finalize");
  if (at == kNoPos) return 0;
  size_t start, end;
  if (EventBody(at, 9, start, end)) ExecuteBlock(start, end);
  return 1;
}

// Maps 256 to 339 from rows of 7 onto rows of 8: 265 is i = 9, row 1, column 2, hence -65535 + 10
// = -65525. The value 2147483647 passes through unchanged, and others outside the range get
// -65535, the same as 256.
int32_t CTScriptBase::EvaluateShotGraphic(std::string_view text) {
  int32_t v = TruncateToInt32(Evaluate(text));
  if (v == 2147483647) return v;
  if (v >= 256 && v <= 339) {
    int32_t i = v - 256;
    return -65535 + 8 * (i / 7) + i % 7;
  }
  return -65535;
}
