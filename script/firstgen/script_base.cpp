// Construction, registrations, variables, the per-frame step and the error box of the
// first-generation interpreter.
#include "script/firstgen/script_base.h"

#include <new>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "script/script_boxes.h"

namespace {
// The names every script has: three constants and the math builtins.
const CScriptBase::Names& BaseNames() {
  // Built once and adopted by every script as it is constructed; nil, TRUE and FALSE are added
  // first, so they take ids 0, 1 and 2.
  static const CScriptBase::Names names = [] {
    auto builtins = std::make_shared<firstgen::BuiltinTable>();
    auto variables = std::make_shared<firstgen::VariableTable>();
    variables->Add("nil", 0);
    variables->Add("TRUE", 1);
    variables->Add("FALSE", 0);
    for (const char* name : {"cos", "sin", "tan", "acos", "asin", "atan"}) builtins->AddFunction(name, 1);
    builtins->AddFunction("atan2", 2);
    builtins->AddFunction("log", 1);
    builtins->AddFunction("log10", 1);
    builtins->AddFunction("rand", 2);
    builtins->AddFunction("int", 1);
    return CScriptBase::Names{std::move(builtins), std::move(variables)};
  }();
  return names;
}
}  // namespace

CScriptBase::CScriptBase() {
  script::run_budget::charge(kUnitsPerScriptObject);
  AdoptNames(BaseNames());
}

CScriptBase::~CScriptBase() {
  if (ledger_) ledger_->GiveBack(counted_);
}

// Settles with the old ledger first; counted_ then starts from 0 so that Recount charges the new
// ledger for everything held, not just a difference.
void CScriptBase::CountIn(std::shared_ptr<MemoryLedger> ledger) {
  if (ledger_) ledger_->GiveBack(counted_);
  counted_ = 0;
  ledger_ = std::move(ledger);
  Recount();
}

uint64_t CScriptBase::HeldBytes() const {
  // A stray variable is a map node of an id and a value.
  constexpr uint64_t kStrayBytes = 4 * sizeof(void*) + sizeof(std::pair<const int32_t, double>);
  // The name tables are left out. On a 64-bit build 10 declared and 2 stray variables add 80 + 2 *
  // 48 = 176 bytes.
  return preparedBytes_ + values_.size() * sizeof(double) + strayVariables_.size() * kStrayBytes;
}

// Moves the ledger by the difference only: going from 100 to 150 bytes takes 50. When the ledger
// refuses, counted_ keeps the old figure, so the destructor gives back exactly what was taken.
bool CScriptBase::Recount() {
  const uint64_t bytes = HeldBytes();
  if (ledger_) {
    if (bytes > counted_ && !ledger_->Take(bytes - counted_)) return false;
    if (bytes < counted_) ledger_->GiveBack(counted_ - bytes);
  }
  counted_ = bytes;
  return true;
}

void CScriptBase::CountStray() {
  if (!Recount()) {
    // Nothing of the run goes on past the line; the map keeps the entry until the script goes.
    throw std::bad_alloc();
  }
}

// Names, variable values, path and block range stay as they are, which lets a kind register its
// names first and reset afterwards.
void CScriptBase::Reset() {
  waitCount_ = 0;
  source_.reset();
  hasSource_ = false;
  mainStart_ = mainEnd_ = resume_ = 0;
  running_ = 1;
  failed_ = 0;
}

int32_t CScriptBase::CallStatement(CallRecord) { return 1; }

void CScriptBase::AddVariable(std::string_view name, double value) {
  // Checked before Edit, so that a repeated name doesn't cost a copy of a shared table. For a new
  // name values_ must grow in step with the table, because ids index both.
  if (variables_->ids.find(name) != variables_->ids.end()) return;
  variables_.Edit().Add(name, value);
  values_.push_back(value);
}

void CScriptBase::AddStatement(std::string_view name, int32_t argumentCount) {
  builtins_.Edit().AddStatement(name, argumentCount);
}

void CScriptBase::AddFunction(std::string_view name, int32_t argumentCount) {
  builtins_.Edit().AddFunction(name, argumentCount);
}

CScriptBase::Names CScriptBase::ShareNames() { return {builtins_.Share(), variables_.Share()}; }

CScriptBase::Prepared CScriptBase::SharePrepared() { return {prepared_.Share(), variables_.Share()}; }

void CScriptBase::AdoptPrepared(std::shared_ptr<const std::string> source, const Prepared& prepared) {
  source_ = std::move(source);
  hasSource_ = true;
  prepared_.Adopt(prepared.text);
  variables_.Adopt(prepared.variables);
  // Values are copied, not shared: each object changes its own while the table of first values
  // stays read-only.
  values_ = prepared.variables->initialValues;
  preparedBytes_ = 0;
  // Past the play's memory line the script fails before it runs.
  if (!Recount()) failed_ = 1;
}

void CScriptBase::AdoptNames(const Names& names) {
  builtins_.Adopt(names.builtins);
  variables_.Adopt(names.variables);
  values_ = names.variables->initialValues;
}

int32_t CScriptBase::FindVariableId(std::string_view name) const {
  auto it = variables_->ids.find(name);
  return it == variables_->ids.end() ? -1 : it->second;
}

std::string_view CScriptBase::GetVariableName(int32_t id) const {
  if (id >= 0 && id < static_cast<int32_t>(values_.size())) return variables_->names[static_cast<size_t>(id)];
  return {};
}

double CScriptBase::GetVariable(int32_t id) {
  if (id >= 0 && id < static_cast<int32_t>(values_.size())) return values_[static_cast<size_t>(id)];
  const size_t strays = strayVariables_.size();
  // The map inserts a missing id with 0, so even a read can make it grow; the size comparison
  // tells whether a new entry has to be counted.
  const double value = strayVariables_[id];
  if (strayVariables_.size() != strays) CountStray();
  return value;
}

void CScriptBase::SetVariable(int32_t id, double value) {
  if (id >= 0 && id < static_cast<int32_t>(values_.size())) {
    values_[static_cast<size_t>(id)] = value;
  } else {
    const size_t strays = strayVariables_.size();
    strayVariables_[id] = value;
    if (strayVariables_.size() != strays) CountStray();
  }
}

size_t CScriptBase::WorkingBlockEnd() const {
  const size_t size = Work().size();
  if (blockStart_ == 0 && blockEnd_ == 0) return size;
  // blockEnd_ is an offset in the source, but tokens have changed the length of the text: an end
  // of 100 with a growth of 15 becomes 115. Growth can be negative, where names were longer than
  // their tokens.
  int64_t end = int64_t(blockEnd_) + prepared_->encodingGrowth;
  if (end < 0) return 0;
  return end > int64_t(size) ? size : size_t(end);
}

size_t CScriptBase::FindBlockEnd(size_t from, size_t end) const {
  firstgen::TextCursor c = Cursor(from, end);
  if (!c.FindUnit('{')) return kNoPos;
  // SkipBracket stops at the matching close, so one is added: for "{a{b}c}" it gives 6 and the
  // result is 7.
  size_t close = c.SkipBracket('{', '}');
  return close == kNoPos ? kNoPos : close + 1;
}

size_t CScriptBase::ReadWord(std::string& word, size_t from, size_t end) const {
  firstgen::TextCursor c = Cursor(from, end > Work().size() ? Work().size() : end);
  size_t ws, we;
  if (!c.ReadWord(ws, we)) return kNoPos;
  word.assign(c.View(ws, we));
  return we;
}

size_t CScriptBase::CopyUntil(std::string& text, size_t from, char c) const {
  firstgen::TextCursor cur = Cursor(from);
  if (!cur.FindUnit(static_cast<uint8_t>(c))) return kNoPos;
  text.assign(cur.View(from, cur.pos()));
  return cur.pos() + 1;
}

size_t CScriptBase::ExtractBracket(std::string& text, size_t from, char open, char close) const {
  firstgen::TextCursor c = Cursor(from);
  if (!c.FindUnit(static_cast<uint8_t>(open))) return kNoPos;
  // Taken before SkipBracket moves the cursor. For "f(a,b);" with round brackets start is 2 and
  // the close is at 5, so text becomes "a,b" and 6 is returned.
  size_t start = c.pos() + 1;
  size_t at = c.SkipBracket(static_cast<uint8_t>(open), static_cast<uint8_t>(close));
  if (at == kNoPos) return kNoPos;
  text.assign(c.View(start, at));
  return at + 1;
}

int32_t CScriptBase::Step() {
  if (failed_) return 0;
  if (!running_) return 1;
  // A wait of 3 uses up three calls without running a statement; the fourth goes on from resume_.
  if (waitCount_ > 0) {
    --waitCount_;
    return 1;
  }
  if (resume_ > mainEnd_) resume_ = mainStart_;
  int32_t result = ExecuteBlock(resume_, mainEnd_);
  // A break that reaches the main body ends this call, and the next run starts the body again; the
  // caller sees 1, as for a normal run.
  if (result == 2) {
    resume_ = mainStart_;
    return 1;
  }
  return result;
}

namespace {
constexpr size_t kExcerptBytes = 126;

void ShowBox(const std::string& path, std::string_view messageUtf8, int line, std::string_view excerpt) {
  std::string text(messageUtf8);
  if (line > 0) text += "(" + std::to_string(line) + "行目)";
  text += "\n↓\n";
  text += platform::SystemToUtf8(excerpt.substr(0, kExcerptBytes));
  text += "\n～～～";
  script::show_run_time_error_box("ScriptError「" + platform::SystemToUtf8(path) + "」", text);
}
}  // namespace

void CScriptBase::ShowErrorExcerpt(std::string_view messageUtf8, std::string_view excerptFrom) {
  ++messagesShown_;
  ShowBox(path_, messageUtf8, 0, excerptFrom);
}

int32_t CScriptBase::ShowError(std::string_view messageUtf8, size_t position) {
  ++messagesShown_;
  const size_t size = Work().size();
  if (position == kNoPos || position == 0 || position >= size) {
    // Clamped because substr throws past the end: position 0 shows the text from its beginning,
    // kNoPos an empty excerpt.
    size_t from = position == kNoPos || position > size ? size : position;
    ShowBox(path_, messageUtf8, 0, GetWorkingText().substr(from));
    return 1;
  }
  // Lines counted in the working text (token ids never count as newlines), excerpt from the source.
  int line = 1;
  firstgen::TextCursor c = Cursor(0, position + 1);
  while (!c.AtEnd()) {
    if (c.UnitLength() == 1 && c.Peek() == '\n') ++line;
    c.StepUnit();
  }
  const std::string_view source = GetSourceText();
  size_t lineStart = 0;
  for (int n = 1; n < line && lineStart < source.size(); ++n) {
    size_t nl = source.find('\n', lineStart);
    lineStart = nl == std::string::npos ? source.size() : nl + 1;
  }
  ShowBox(path_, messageUtf8, line, source.substr(lineStart));
  return 1;
}
