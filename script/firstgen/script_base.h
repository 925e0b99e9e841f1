#pragma once
// The first-generation script interpreter. It does not compile: loading prepares the text once
// (comments removed, bracket totals checked, declared variables collected and their names replaced by
// six-byte tokens, subs and functions indexed), then every block runs straight from that working text,
// statement by statement, each time. Every value is a double. Positions are byte offsets into the
// working text; every scan goes through the bounded TextCursor.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/firstgen/call_record.h"
#include "script/firstgen/name_tables.h"
#include "script/firstgen/prepared_text.h"
#include "script/firstgen/text_cursor.h"
#include "framework/app/memory_ledger.h"
#include "script/run_budget.h"

class CScriptBase {
 public:
  static constexpr size_t kNoPos = firstgen::kNoPos;

  CScriptBase();
  virtual ~CScriptBase();
  CScriptBase(const CScriptBase&) = delete;
  CScriptBase& operator=(const CScriptBase&) = delete;

  // Statement builtin of the record's name; 0 suspends the script at that statement.
  virtual int32_t CallStatement(CallRecord record);
  // Value builtin of the record's name (the base knows the math builtins only).
  virtual double CallFunction(CallRecord record);
  // The math builtins with arguments read by the plain evaluator.
  virtual double CallBaseFunction(CallRecord record);
  // Called during loading before the declarations are collected; 0 fails the load.
  virtual int32_t OnLoad() { return 1; }
  // Tokenises the source into statements, reporting the first structural error; keeps nothing.
  virtual int32_t SplitStatements();
  // Clears the run state. Call before loading: it forgets the loaded text.
  virtual void Reset();

  void AddVariable(std::string_view name, double value);
  void AddStatement(std::string_view name, int32_t argumentCount);
  void AddFunction(std::string_view name, int32_t argumentCount);

  // The builtin and variable tables as they stand, frozen to be shared: every object that adopts them
  // reads the same tables until it adds a name of its own.
  struct Names {
    std::shared_ptr<const firstgen::BuiltinTable> builtins;
    std::shared_ptr<const firstgen::VariableTable> variables;
  };
  Names ShareNames();
  // Replaces this object's names; every variable starts at its first value again.
  void AdoptNames(const Names& names);

  // The play's memory ledger, which counts what this interpreter holds from now on: the text it
  // prepared itself (a text shared with another interpreter is counted there), its variables and the
  // stray variables its statements make. Past the line a load fails, and a run ends with the
  // out-of-memory error. None: nothing is counted.
  void CountIn(std::shared_ptr<MemoryLedger> ledger);
  uint64_t GetCountedBytes() const { return counted_; }

  int32_t LoadFile(const std::string& path);
  // Loads a comment-free source that passed its checks when its first holder loaded it: comment
  // removal and the bracket totals are not run again; the rest of loading is.
  int32_t LoadSource(std::shared_ptr<const std::string> source);

  // A finished load, frozen to be shared: its prepared text and its variable table. Another object
  // with the same names loading the same block of the same source would make the same.
  struct Prepared {
    std::shared_ptr<const firstgen::PreparedText> text;
    std::shared_ptr<const firstgen::VariableTable> variables;
  };
  Prepared SharePrepared();
  // Takes such a load instead of loading `source` again; every variable starts at its first value.
  void AdoptPrepared(std::shared_ptr<const std::string> source, const Prepared& prepared);
  // 0 stopped ("End", an error, failed), 1 ran to its end or suspended, 2 "break".
  int32_t ExecuteBlock(size_t start, size_t end);
  int32_t Step();

  // Value of an encoded expression text (a sum).
  double Evaluate(std::string_view text);
  double EvaluateText(std::string_view text) { return Evaluate(text); }
  // The plain evaluator for text whose names are not encoded; errors only set the failed flag.
  double EvaluateExpression(std::string_view text);
  double CallMathFunction(const CallRecord& record);

  // The script error box for a position in the working text (kNoPos or 0: no line number).
  int32_t ShowError(std::string_view messageUtf8, size_t position);

  // Variables by id (created with 0 when missing) and by name.
  double GetVariable(int32_t id);
  void SetVariable(int32_t id, double value);
  int32_t FindVariableId(std::string_view name) const;
  // The name a declared variable's id stands for; empty for an id no declaration gave.
  std::string_view GetVariableName(int32_t id) const;

  // Block range: byte offsets of the part of the text that is prepared and searched; 0, 0 = all.
  void SetBlockRange(int32_t start, int32_t end) { blockStart_ = start; blockEnd_ = end; }
  int32_t GetBlockStart() const { return blockStart_; }
  int32_t GetBlockEnd() const { return blockEnd_; }

  const std::string& GetPath() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
  int32_t IsFailed() const { return failed_; }
  void SetFailed(int32_t failed) { failed_ = failed; }
  int32_t IsRunning() const { return running_; }
  void SetRunning(int32_t running) { running_ = running; }
  int32_t GetWaitCount() const { return waitCount_; }
  void SetWaitCount(int32_t count) { waitCount_ = count; }
  bool HasSource() const { return hasSource_; }
  // The comment-free source and the encoded working text.
  std::string_view GetSourceText() const { return source_ ? std::string_view(*source_) : std::string_view(); }
  // The comment-free source as its holders share it (null before a load).
  const std::shared_ptr<const std::string>& GetSharedSource() const { return source_; }
  std::string_view GetWorkingText() const {
    return {reinterpret_cast<const char*>(Work().data()), Work().size()};
  }
  int32_t GetEncodingGrowth() const { return prepared_->encodingGrowth; }
  // Message boxes this object has shown.
  int32_t GetMessagesShown() const { return messagesShown_; }
  size_t GetMainBodyStart() const { return mainStart_; }
  size_t GetMainBodyEnd() const { return mainEnd_; }
  size_t GetResumePosition() const { return resume_; }
  // Where the statement being executed starts in the working text (the place errors point at).
  size_t GetStatementPosition() const { return statementPos_; }
  // End of the prepared block in the working text.
  size_t WorkingBlockEnd() const;

  // Each top-level run (a frame's Step, an event, a drawing loop) is one entry of the shared run
  // budget (script/run_budget.h); a run made inside another one (a shot script's "@Initialize" inside
  // the statement that makes it) draws from what the caller has left. A run that spends it ends in
  // the script error script::kRanTooLongMessage and the failed flag; counted, so a play and its
  // replay stop at the same statement on any machine. What work costs, in units of that budget:
  static constexpr uint64_t kStatementUnits = 1;         // a statement, or punctuation stepped over
  static constexpr uint64_t kUnitsPerByte = 1;           // a byte of text a statement walks
  static constexpr uint64_t kUnitsPerEvaluatedByte = 1;  // a byte an expression reads, at every level
  static constexpr uint64_t kUnitsPerLoadedByte = 1;     // a byte of a load made inside a run, a pass
  static constexpr uint64_t kUnitsPerBuiltinCall = 12;   // a statement builtin's record and texts
  // A script object made inside a run (an enemy, a shot script or a dialogue a builtin makes): its
  // making and unmaking take about what this many plain units do.
  static constexpr uint64_t kUnitsPerScriptObject = 128;
  // The cheapest statement (a lone brace and its blank) costs this many units, so the budget holds
  // kRunStatementBudget of them: the figure tests shrink it by.
  static constexpr uint64_t kUnitsPerPlainStatement = kStatementUnits + 2 * kUnitsPerByte;
  static constexpr uint64_t kRunStatementBudget = script::run_budget::kUnits / kUnitsPerPlainStatement;
  // Tests give every top-level run from now on the units of this many plain statements, so they take
  // the game's own path quickly; 0 gives back the game's budget.
  static void SetRunStatementBudgetForTesting(uint64_t statements) {
    script::run_budget::set_full_for_testing(statements * kUnitsPerPlainStatement);
  }
  static uint64_t RunStatementBudget() { return script::run_budget::full() / kUnitsPerPlainStatement; }
  // Takes `units` of work from the budget of the run under way (nothing outside every run); false
  // once it is spent, after the script error and with the failed flag set. For builtins whose work
  // grows with their arguments.
  bool Charge(uint64_t units) {
    if (script::run_budget::charge(units)) [[likely]]
      return true;
    RanTooLong(false);
    return false;
  }

  // Guards for hosts that run untrusted text unattended: after this many statements the script fails
  // silently. Unlimited by default.
  void SetStatementBudget(uint64_t statements) { budget_ = statements; }
  // One budget all interpreters share (unlimited by default): for hosts whose scripts make further
  // script objects of their own, which a per-object budget would not bound. Once spent, every
  // script fails silently at its next statement.
  static void SetSharedStatementBudget(uint64_t statements) { sharedBudget_ = statements; }

  // Text helpers over the working text.
  firstgen::TextCursor Cursor(size_t pos, size_t end) const { return {Work().data(), pos, end}; }
  firstgen::TextCursor Cursor(size_t pos) const { return {Work().data(), pos, Work().size()}; }
  // Offset past the brace block that starts at the first "{" at or after `from`; kNoPos if none.
  size_t FindBlockEnd(size_t from, size_t end) const;
  // The next word at or after `from` (before `end`) into `word`; returns the offset after it, or
  // kNoPos at the end.
  size_t ReadWord(std::string& word, size_t from, size_t end) const;
  // The text from `from` up to the first unit `c` into `text`; the offset after `c`, or kNoPos.
  size_t CopyUntil(std::string& text, size_t from, char c) const;
  // The text between the first `open` at or after `from` and its matching `close` (both excluded);
  // the offset after `close`, or kNoPos when either is missing.
  size_t ExtractBracket(std::string& text, size_t from, char open, char close) const;

 protected:
  const std::vector<uint8_t>& Work() const { return prepared_->work; }
  // Loading from bytes already in memory (shared by the file and text loaders).
  int32_t LoadBytes(std::string_view bytes);
  // Error box for a position in the comment-free source or the raw text: no line number.
  void ShowErrorExcerpt(std::string_view messageUtf8, std::string_view excerptFrom);
  void SetMainBody(size_t start, size_t end) {
    mainStart_ = start;
    mainEnd_ = end;
    resume_ = start;
  }
  void SetResumePosition(size_t pos) { resume_ = pos; }

  std::string path_;
  int32_t waitCount_ = 0;
  std::shared_ptr<const std::string> source_;
  bool hasSource_ = false;
  firstgen::SharedTable<firstgen::PreparedText> prepared_;
  size_t mainStart_ = 0, mainEnd_ = 0, resume_ = 0;
  size_t statementPos_ = 0;
  int32_t running_ = 1;
  int32_t failed_ = 0;
  int32_t blockStart_ = 0, blockEnd_ = 0;
  int32_t lineCounter_ = 0;

  firstgen::SharedTable<firstgen::BuiltinTable> builtins_;
  firstgen::SharedTable<firstgen::VariableTable> variables_;
  std::vector<double> values_;                // by variable id, one per entry of variables_
  std::map<int32_t, double> strayVariables_;  // ids no registration gave
  int32_t messagesShown_ = 0;

 private:
  friend class FirstGenExpression;

  // Comments out of `raw` into the source; 0 (and a message) for an unclosed block comment.
  int32_t RemoveComments(std::string_view raw);
  // The loading steps after the checks of the comment-free source.
  int32_t PrepareSource();
  int32_t CheckBalance();
  int32_t CollectDeclarations();
  void EncodeVariables();
  void IndexSubs();
  int32_t IndexFunctions();

  // One statement at `word` (already read); sets `next` to where execution goes on.
  int32_t ExecuteStatement(std::string_view word, size_t wordStart, size_t wordEnd, size_t end,
                           size_t& next);
  int32_t ExecuteIf(size_t from, size_t end, size_t& next);
  int32_t ExecuteLoop(size_t from, size_t end, size_t& next, bool isWhile);
  int32_t ExecuteAssignment(int32_t id, size_t from, size_t end, size_t& next);
  int32_t ExecuteCall(std::string_view word, size_t wordEnd, size_t end, size_t& next);
  // Sum or condition over a range of the working text.
  double EvaluateRange(size_t start, size_t end, bool condition);
  // The statements of a block, inside a top-level run.
  int32_t RunBlock(size_t start, size_t end);
  // The silent guards of SetStatementBudget and SetSharedStatementBudget; false once one is spent.
  bool SpendGuards() {
    if (budget_ == UINT64_MAX && sharedBudget_ == UINT64_MAX) [[likely]]
      return true;
    return SpendSetGuards();
  }
  bool SpendSetGuards();
  // The end of a run that spent the budget: the script error (unless `quiet` or failed already) and
  // the failed flag.
  [[gnu::cold]] void RanTooLong(bool quiet);
  // An expression text of `bytes` about to be read; false (the script failed) once it spent the budget.
  bool ChargeEvaluation(size_t bytes, bool quiet) {
    if (script::run_budget::charge(bytes * kUnitsPerEvaluatedByte)) [[likely]]
      return true;
    RanTooLong(quiet);
    return false;
  }

  // What it holds now, by count; counts it (false, nothing changed, when the ledger refuses more).
  uint64_t HeldBytes() const;
  bool Recount();
  // A stray variable was made: counted, and past the line the run ends.
  void CountStray();

  std::shared_ptr<MemoryLedger> ledger_;
  uint64_t counted_ = 0;
  uint64_t preparedBytes_ = 0;  // the text this interpreter prepared itself
  bool sourceIsOwn_ = false;    // its comment-free source was made by its own load

  static inline uint64_t sharedBudget_ = UINT64_MAX;
  uint64_t budget_ = UINT64_MAX;
  int depth_ = 0;
};
