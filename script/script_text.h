#pragma once
// The text routines every script loader and the catalogue use to cut script files: the script token
// reader and the balanced-bracket extractor. Texts are system-code-page bytes; every step is bounded by
// the end of the text it is given (a view), and a lead byte at the last position takes only itself.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A token and the position of the first character after it.
struct ScriptToken {
  size_t position;
  std::string token;
};

// From `position`: skips spaces, tabs and line feeds (not carriage returns), then one "//" comment
// (past its line feed) or one "/*" comment (past its "*/"), without skipping blanks again; then takes
// the longest run of A-Z, a-z, 0-9 and # $ - . \ _ @ (possibly empty). Nothing when the end is reached
// before the run, inside a comment, or by the run itself.
std::optional<ScriptToken> ReadScriptToken(std::string_view text, size_t position = 0);
// The last step of ReadScriptToken alone: the run that starts at `position`, nothing skipped before it.
std::optional<ScriptToken> ReadScriptRun(std::string_view text, size_t position);
// The position after the character at `position` (both bytes of a double-byte one), never past the
// end: how the header readers pass over the character that ends a token.
size_t PastCharacter(std::string_view text, size_t position);

// The text between a bracket and its balanced partner, and the position after the block counted as
// (position after the closing character - position of the opening string), which is the position just
// after the closing character when the opening string begins the text.
struct BracketBlock {
  size_t position;
  std::string text;
};

// Finds the whole opening string, then scans from the byte after its first character with depth 1:
// "//" skips past the next line feed, "/*" past the next "*/", a double quote past the next double
// quote; the first character of `open` raises the depth and the first of `close` lowers it; a lead
// byte takes its trail byte with it (in comments and strings too). Nothing when the opening string is
// missing or the end comes before the depth returns to 0.
std::optional<BracketBlock> ExtractBracketBlock(std::string_view text, std::string_view open,
                                                std::string_view close);

// A copy of `text` with every occurrence of `search` replaced, left to right: occurrences do not
// overlap and replaced text is not searched again ("aaa", "aa" -> "b" gives "ba"). An empty search
// text leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);
