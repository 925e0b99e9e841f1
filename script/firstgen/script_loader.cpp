// Loading a first-generation script: comments out, bracket totals, declarations, the variable encoding
// of the working text, and the sub and function indexes.
#include <optional>
#include <string>

#include "framework/file/file_reader.h"
#include "script/firstgen/script_base.h"

using firstgen::TextCursor;

int32_t CScriptBase::LoadFile(const std::string& path) {
  path_ = path;
  CFileReader reader;  // disk, then the registered packs
  if (!reader.Load(path)) return 0;
  return LoadBytes(std::string_view(reinterpret_cast<const char*>(reader.GetData()), reader.GetSize()));
}

// A load made inside a run (a builtin making a script object) is work of that run: its passes over
// the text are charged, and whoever runs next in it ends when that spent the budget.
int32_t CScriptBase::LoadBytes(std::string_view bytes) {
  script::run_budget::charge(bytes.size() * kUnitsPerLoadedByte);
  prepared_ = {};
  sourceIsOwn_ = true;
  if (!RemoveComments(bytes)) return 0;
  hasSource_ = true;
  if (!CheckBalance()) {
    failed_ = 1;
    return 0;
  }
  return PrepareSource();
}

int32_t CScriptBase::LoadSource(std::shared_ptr<const std::string> source) {
  prepared_ = {};
  sourceIsOwn_ = false;
  source_ = source ? std::move(source) : std::make_shared<const std::string>();
  hasSource_ = true;
  return PrepareSource();
}

int32_t CScriptBase::PrepareSource() {
  script::run_budget::charge(GetSourceText().size() * kUnitsPerLoadedByte);
  if (!OnLoad() || !CollectDeclarations()) {
    failed_ = 1;
    return 0;
  }
  EncodeVariables();
  IndexSubs();
  if (!IndexFunctions()) {
    failed_ = 1;
    return 0;
  }
  // Its own working text, and the comment-free source when it made that too (LoadBytes).
  preparedBytes_ = Work().size() + (sourceIsOwn_ ? GetSourceText().size() : 0);
  if (!Recount()) {
    failed_ = 1;
    return 0;
  }
  return 1;
}

// "//" becomes one newline and the comment ends after its line break (CR LF or a lone LF) or at the
// end of the text; a block comment keeps only its newlines, so line numbers stay those of the file.
// Comment bodies are scanned byte by byte: a trail byte is never "/" "*" or a newline.
int32_t CScriptBase::RemoveComments(std::string_view raw) {
  source_.reset();
  std::string text;
  text.reserve(raw.size());
  size_t i = 0, n = raw.size();
  while (i < n) {
    char b = raw[i];
    if (b == '/' && i + 1 < n && raw[i + 1] == '/') {
      text += '\n';
      size_t nl = raw.find('\n', i + 2);
      i = nl == std::string_view::npos ? n : nl + 1;
    } else if (b == '/' && i + 1 < n && raw[i + 1] == '*') {
      size_t close = raw.find("*/", i + 2);
      if (close == std::string_view::npos) {
        ShowErrorExcerpt("コメントアウトの対応がとれていません。", raw.substr(i));
        return 0;
      }
      for (size_t k = i + 2; k < close; ++k)
        if (raw[k] == '\n') text += '\n';
      i = close + 2;
    } else if (firstgen::IsLeadByte(static_cast<uint8_t>(b)) && i + 1 < n) {
      text.append(raw.substr(i, 2));
      i += 2;
    } else {
      text += b;
      ++i;
    }
  }
  source_ = std::make_shared<const std::string>(std::move(text));
  return 1;
}

int32_t CScriptBase::CheckBalance() {
  const std::string_view source = GetSourceText();
  auto total = [source](uint8_t open, uint8_t close) {
    long sum = 0;
    TextCursor c(source);
    while (!c.AtEnd()) {
      if (c.UnitLength() == 1) {
        if (c.Peek() == open) ++sum;
        if (c.Peek() == close) --sum;
      }
      c.StepUnit();
    }
    return sum;
  };
  if (total('{', '}') != 0) {
    ShowErrorExcerpt("「{」「}」の対応がとれていない部分があります。", source);
    return 0;
  }
  if (total('(', ')') != 0) {
    ShowErrorExcerpt("「(」「)」の対応がとれていない部分があります。", source);
    return 0;
  }
  return 1;
}

namespace {
// The block range clamped to a text of `size` bytes (0, 0 = all of it).
void ClampRange(int32_t start, int32_t end, size_t size, size_t& from, size_t& to) {
  if (start == 0 && end == 0) {
    from = 0;
    to = size;
    return;
  }
  from = start < 0 ? 0 : size_t(start);
  to = end < 0 ? 0 : size_t(end);
  if (to > size) to = size;
  if (from > to) from = to;
}

bool IsNameWord(std::string_view word) { return !word.empty() && word != "\""; }
}  // namespace

int32_t CScriptBase::CollectDeclarations() {
  const std::string_view source = GetSourceText();
  size_t from, to;
  ClampRange(blockStart_, blockEnd_, source.size(), from, to);
  TextCursor c(reinterpret_cast<const uint8_t*>(source.data()), from, to);
  size_t ws, we;
  while (c.ReadWord(ws, we)) {
    if (c.View(ws, we) == "real") {
      size_t ns = 0, ne = 0;
      if (!c.ReadWord(ns, ne) || !IsNameWord(c.View(ns, ne))) {
        ShowErrorExcerpt("変数宣言が不正です", source.substr(ws));
        return 0;
      }
      AddVariable(c.View(ns, ne), 0);
    }
    c.StepUnit();
  }
  return 1;
}

void CScriptBase::EncodeVariables() {
  const std::string_view source = GetSourceText();
  std::vector<uint8_t>& work = prepared_.Edit().work;
  size_t from, to;
  ClampRange(blockStart_, blockEnd_, source.size(), from, to);
  const uint8_t* src = reinterpret_cast<const uint8_t*>(source.data());
  work.assign(src, src + from);
  work.reserve(source.size() + source.size() / 2);
  TextCursor c(src, from, to);
  while (!c.AtEnd()) {
    size_t start = c.pos();
    if (c.AtToken() || !firstgen::IsWordByte(c.Peek())) {
      c.StepUnit();
      work.insert(work.end(), src + start, src + c.pos());
      continue;
    }
    size_t ws, we;
    c.ReadWord(ws, we);
    auto it = variables_->ids.find(c.View(ws, we));
    if (it == variables_->ids.end()) {
      work.insert(work.end(), src + ws, src + we);
      continue;
    }
    uint32_t id = static_cast<uint32_t>(it->second);
    const uint8_t token[firstgen::kTokenSize] = {'$', 'V', uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16),
                                                 uint8_t(id >> 24)};
    work.insert(work.end(), token, token + firstgen::kTokenSize);
  }
  work.insert(work.end(), src + to, src + source.size());
  prepared_.Edit().encodingGrowth = static_cast<int32_t>(int64_t(work.size()) - int64_t(source.size()));
}

void CScriptBase::IndexSubs() {
  size_t end = WorkingBlockEnd();
  TextCursor c = Cursor(size_t(blockStart_ < 0 ? 0 : blockStart_), end);
  size_t ws, we;
  while (c.ReadWord(ws, we)) {
    if (c.View(ws, we) == "sub") {
      size_t ns = 0, ne = 0;
      if (c.ReadWord(ns, ne)) {
        size_t bodyEnd = FindBlockEnd(ne, end);
        if (bodyEnd != kNoPos) {
          firstgen::PreparedText& prepared = prepared_.Edit();
          prepared.subs.push_back({std::string(c.View(ns, ne)), ne, bodyEnd});
          prepared.subIndex[prepared.subs.back().name].push_back(prepared.subs.size() - 1);
        }
      }
    }
    c.StepUnit();
  }
}

int32_t CScriptBase::IndexFunctions() {
  size_t end = WorkingBlockEnd();
  TextCursor c = Cursor(size_t(blockStart_ < 0 ? 0 : blockStart_), end);
  size_t ws, we;
  while (c.ReadWord(ws, we)) {
    if (c.View(ws, we) != "function") {
      c.StepUnit();
      continue;
    }
    size_t ns = 0, ne = 0;
    if (!c.ReadWord(ns, ne)) break;
    std::string name(c.View(ns, ne));
    if (prepared_->functions.count(name)) {
      ShowError("同名の関数が登録されています。", ws);
      c.StepUnit();
      continue;
    }
    TextCursor p = Cursor(ne, end);
    if (!p.FindUnit('(')) {
      c.StepUnit();
      continue;
    }
    size_t open = p.pos();
    size_t close = p.SkipBracket('(', ')');
    if (close == kNoPos) break;
    firstgen::PreparedText::Function fn{name, {}, close + 1, kNoPos};
    TextCursor list = Cursor(open + 1, close);
    size_t ls, le;
    while (list.ReadWord(ls, le)) {
      if (list.View(ls, le) == "real") {
        if (!list.ReadWord(ls, le) || le - ls != firstgen::kTokenSize || !list.TokenAt(ls))
          return 1;  // a parameter that is no variable ends the function index
        int32_t id = list.TokenIdAt(ls);
        if (id < 0 || id >= static_cast<int32_t>(values_.size())) {
          ShowError("関数宣言にエラーがあります", ls);
          return 0;
        }
        fn.parameters.push_back(id);
      }
      list.StepUnit();
    }
    fn.bodyEnd = FindBlockEnd(close + 1, end);
    if (fn.bodyEnd != kNoPos) prepared_.Edit().functions.emplace(name, std::move(fn));
    c.Seek(ne);
    c.StepUnit();
  }
  return 1;
}
