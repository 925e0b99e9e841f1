#pragma once
// The base of the first-generation script kinds (shot, enemy and event scripts): the events
// @Initialize, @MainLoop (or @Main) and @Finalize, the music, sound and graphic statements every kind
// shares, the enemy getters, loading from memory and the first-generation shot-graphic constants.
//
// A kind registers its own statements, functions and constants in its constructor, then calls Reset
// (which adds the shared ones), sets the path, loads, and runs RunInitialize with its block offset. Its
// CallStatement hands every name it does not know to ExecuteAppStatement.
#include <string>

#include "script/firstgen/script_base.h"

class CTScriptBase : public CScriptBase {
 public:
  CTScriptBase() = default;
  ~CTScriptBase() override = default;

  void Reset() override;
  // The names of a kind: the base's, then `registerOwn`'s, then the shared statements Reset adds. A
  // kind builds them once and every object of it adopts them with ResetWithNames.
  static Names BuildKindNames(void (*registerOwn)(CScriptBase& script));
  // Reset for an object that takes its kind's names instead of registering them.
  void ResetWithNames(const Names& names);
  double CallFunction(CallRecord record) override;

  // The shared statements; unknown names do nothing. Always 1.
  int32_t ExecuteAppStatement(CallRecord record);
  int32_t LoadText(const char* text, size_t length);
  int32_t LoadText(std::string_view text) { return LoadText(text.data(), text.size()); }

  // First byte of the first word at or after `from` (inside the prepared block) that contains the
  // needle; kNoPos when there is none.
  size_t FindWord(size_t from, std::string_view needle) const;
  // Removes spaces, tabs and newlines (carriage returns stay); tokens and double-byte characters whole.
  static std::string& StripBlanks(std::string& text);

  int32_t RunInitialize(size_t blockOffset);
  int32_t RunFinalize(size_t blockOffset);
  // The shot-graphic code of a first-generation graphic constant.
  int32_t EvaluateShotGraphic(std::string_view text);

  // The brace-block body after an event name found by FindWord: [start, end); false without one.
  bool EventBody(size_t nameStart, size_t nameLength, size_t& start, size_t& end) const;

  const std::string& GetArchiveName() const { return archiveName_; }

 private:
  // Reset without registering anything.
  void ResetState();

  std::string archiveName_;
};
