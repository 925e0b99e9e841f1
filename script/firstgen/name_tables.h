#pragma once
// The names a first-generation script knows: its statement and value builtins, and its variables with
// their first values. Every object of a script kind registers the same names, so the objects of a kind
// share one read-only table (one copy in the cache however many objects run) and an object copies a
// table only when it adds a name of its own, such as a variable its text declares.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace firstgen {

// Heterogeneous lookup by string_view in the name tables.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class T>
using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

struct Builtin {
  std::string name;
  int32_t argumentCount;
};

struct BuiltinTable {
  std::vector<Builtin> statements;
  std::vector<Builtin> functions;
  NameMap<std::vector<size_t>> statementIndex;  // every registration, in order
  NameMap<size_t> functionIndex;                // first registration

  void AddStatement(std::string_view name, int32_t argumentCount) {
    statements.push_back({std::string(name), argumentCount < 0 ? 0 : argumentCount});
    statementIndex[std::string(name)].push_back(statements.size() - 1);
  }
  void AddFunction(std::string_view name, int32_t argumentCount) {
    functions.push_back({std::string(name), argumentCount < 0 ? 0 : argumentCount});
    functionIndex.emplace(std::string(name), functions.size() - 1);
  }
};

// Variables by dense id (0, 1, ... in the order added).
struct VariableTable {
  std::vector<std::string> names;
  std::vector<double> initialValues;
  NameMap<int32_t> ids;

  // False when the name is known already (it keeps its id and value).
  bool Add(std::string_view name, double value) {
    if (ids.find(name) != ids.end()) return false;
    ids.emplace(std::string(name), static_cast<int32_t>(names.size()));
    names.emplace_back(name);
    initialValues.push_back(value);
    return true;
  }
};

// A table read through a shared pointer; the first edit gives the holder its own copy, and sharing
// the table freezes it again.
template <class T>
class SharedTable {
 public:
  SharedTable() {
    auto own = std::make_shared<T>();
    own_ = own.get();
    table_ = std::move(own);
  }
  const T& operator*() const { return *table_; }
  const T* operator->() const { return table_.get(); }
  T& Edit() {
    if (own_ == nullptr) {
      auto copy = std::make_shared<T>(*table_);
      own_ = copy.get();
      table_ = std::move(copy);
    }
    return *own_;
  }
  std::shared_ptr<const T> Share() {
    own_ = nullptr;
    return table_;
  }
  void Adopt(std::shared_ptr<const T> table) {
    table_ = std::move(table);
    own_ = nullptr;
  }

 private:
  std::shared_ptr<const T> table_;
  T* own_ = nullptr;  // set while the table is this holder's alone
};

}  // namespace firstgen
