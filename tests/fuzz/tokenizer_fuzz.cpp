// Data-definition text from scripts is outside input: any bytes must tokenize or fail with error_string.
#include <cstddef>
#include <cstdint>

#include "framework/file/tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Tokenizer tokenizer(reinterpret_cast<const char*>(data), size);
    // Drive it the way the shot-data reader does: keys with values, other tokens stepped over.
    for (int steps = 0; steps < 100000 && tokenizer.GetToken().type != Token::kEnd; ++steps) {
      const Token& token = tokenizer.GetToken();
      if (token.type == Token::kIdentifier && (steps & 1)) {
        Token value = tokenizer.ReadAssignedValue();
        if (value.type == Token::kString) {
          (void)value.GetString();
        } else {
          (void)value.GetReal();
        }
        tokenizer.ReadToken();
      } else {
        Token read = tokenizer.ReadToken();
        tokenizer.Expect(read, read.type);
      }
    }
  } catch (const error_string& e) {
    (void)e.GetMessage().size();
  }
  return 0;
}
