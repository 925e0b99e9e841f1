// Script values: conversions, copy-on-write, the type registry and the byte/unit conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "script/array_length_limit.h"
#include "script/script_value.h"
#include "script/token_scanner.h"

namespace {

using namespace script;

TEST(ScriptValue, Conversions) {
  type_registry t;
  EXPECT_EQ(script_value(t.real_type(), 3.0).as_string(), u"3.000000");
  EXPECT_EQ(script_value(t.real_type(), 0.1).as_string(), u"0.100000");
  EXPECT_EQ(script_value(t.real_type(), 2147483647.0).as_string(), u"2147483647.000000");
  // 1e300 has 301 digits before the point; the point and six decimals add the other 7.
  EXPECT_EQ(script_value(t.real_type(), 1e300).as_string().size(), 301u + 7u);
  EXPECT_EQ(script_value().as_string(), u"(VOID)");
  EXPECT_EQ(script_value(t.array_type_of(t.real_type()), std::u16string_view()).as_string(), u"[]");
  EXPECT_EQ(script_value(t.char_type(), u'A').as_real(), 65);
  EXPECT_EQ(script_value(t.boolean_type(), true).as_real(), 1);
  // The fraction is cut off, not rounded: 65.9 gives 65, the code of A.
  EXPECT_EQ(script_value(t.real_type(), 65.9).as_char(), u'A');
  // A negative real wraps to 16 bits, so -1 becomes 0xFFFF.
  EXPECT_EQ(script_value(t.real_type(), -1.0).as_char(), 0xFFFF);
  // A boolean becomes the digit character, not the unit with value 0.
  EXPECT_EQ(script_value(t.boolean_type(), false).as_char(), u'0');
  // NaN counts as true, while an empty string is false.
  EXPECT_TRUE(script_value(t.real_type(), std::nan("")).as_boolean());
  EXPECT_FALSE(script_value(t.string_type(), std::u16string_view()).as_boolean());
  // A string is read as a number up to the first character that does not fit: the x after -2.5e1
  // is ignored, an exponent mark without digits is dropped, and text that starts with no number
  // gives 0.
  EXPECT_EQ(script_value(t.string_type(), u"-2.5e1x").as_real(), -25);
  EXPECT_EQ(script_value(t.string_type(), u".5").as_real(), 0.5);
  EXPECT_EQ(script_value(t.string_type(), u"1e").as_real(), 1);
  EXPECT_EQ(script_value(t.string_type(), u"\u3042").as_real(), 0);
  script_value nested(t.array_type_of(t.string_type()), std::u16string_view());
  nested.append_element(nested.get_type(), script_value(t.string_type(), u"ab"));
  nested.append_element(nested.get_type(), script_value(t.string_type(), u"c"));
  EXPECT_EQ(nested.as_string(), u"[ab,c]");
}

// Building the value is cheap because the levels share bodies, but its text doubles with each
// level, so as_string has to stop while it is writing and not trim a finished text.
TEST(ScriptValue, TheTextOfSharedNestingStopsAtTheLongestArray) {
  type_registry t;
  // Each level holds the one below twice: 40 levels would spell 2^40 ones.
  script_value x(t.array_type_of(t.real_type()), std::u16string_view());
  x.append_element(x.get_type(), script_value(t.real_type(), 1.0));
  for (int level = 0; level < 40; ++level) {
    script_value pair(t.array_type_of(x.get_type()), std::u16string_view());
    pair.append_element(pair.get_type(), x);
    pair.append_element(pair.get_type(), x);
    x = pair;
  }
  const std::u16string text = x.as_string();
  EXPECT_EQ(text.size(), kMaxArrayLength);
  // The 40 pairs and the innermost one-element array open 41 brackets before the first number. The
  // bracket after it closes the innermost array, and the comma separates the two halves of the
  // lowest pair.
  const std::u16string start = std::u16string(41, u'[') + u"1.000000],";
  EXPECT_EQ(text.substr(0, start.size()), start);
}

TEST(ScriptValue, CopyOnWriteAndOverwrite) {
  type_registry t;
  script_value a(t.string_type(), u"ab");
  script_value b = a;
  // Copying a handle only adds a reference, so a and b share one body here.
  EXPECT_EQ(a.refcount(), 2);
  a.make_unique();
  EXPECT_NE(a.body(), b.body());
  // The string's own body was unshared above, before this element is touched. In the opposite
  // order the write could land in the body b still reads.
  a.element_slot(0).make_unique();
  a.element_slot(0).overwrite(script_value(t.char_type(), u'x'));
  EXPECT_EQ(a.as_string(), u"xb");
  EXPECT_EQ(b.as_string(), u"ab");
  script_value shared = b;
  b.overwrite(script_value(t.string_type(), u"zz"));
  EXPECT_EQ(shared.as_string(), u"zz");  // overwrite changes the body every handle sees

  // Copies are one level deep: element bodies stay shared until an element is unshared itself.
  script_value outer(t.array_type_of(t.string_type()), std::u16string_view());
  outer.append_element(outer.get_type(), script_value(t.string_type(), u"ab"));
  script_value copy = outer;
  copy.make_unique();
  EXPECT_NE(copy.body(), outer.body());
  EXPECT_EQ(copy.element(0).body(), outer.element(0).body());
  // After copy.make_unique() the element's body still belongs to both arrays. Without this second
  // call the overwrite would go through to outer, which would then read [q] as well.
  copy.element_slot(0).make_unique();
  copy.element_slot(0).overwrite(script_value(t.string_type(), u"q"));
  EXPECT_EQ(copy.as_string(), u"[q]");
  EXPECT_EQ(outer.as_string(), u"[ab]");

  // A scalar held in its handle moves into a body of its own when made unique, so an element
  // fetched for assignment can be written through a second handle.
  script_value nums(t.array_type_of(t.real_type()), std::u16string_view());
  nums.append_element(nums.get_type(), script_value(t.real_type(), 1.0));
  EXPECT_EQ(nums.element(0).body(), nullptr);
  nums.element_slot(0).make_unique();
  script_value through = nums.element(0);
  ASSERT_NE(through.body(), nullptr);
  // The two references are the array's slot and the handle through, which is why the overwrite
  // below shows up in nums.
  EXPECT_EQ(through.refcount(), 2);
  through.overwrite(script_value(t.real_type(), 7.0));
  EXPECT_EQ(nums.as_string(), u"[7.000000]");
  script_value held(t.real_type(), 2.0);
  // The same handle changes from real to boolean in place, and a scalar reports length 0.
  held.set_boolean(t.boolean_type(), true);
  EXPECT_EQ(held.get_type(), t.boolean_type());
  EXPECT_EQ(held.length(), 0u);
}

TEST(ScriptValue, RegistryAndByteConversions) {
  type_registry t;
  EXPECT_EQ(t.array_type_of(t.real_type()), t.array_type_of(t.real_type()));
  // An array of characters is the string type itself, so the two can be compared by pointer.
  EXPECT_EQ(t.array_type_of(t.char_type()), t.string_type());
  // One unit that cannot be converted replaces the whole result; the plain a before it is lost
  // too.
  EXPECT_EQ(to_mbcs(u"a\u3042"), "(BAD-DATA)");
  // Both directions stop at the first zero: of these five units only ab is left.
  EXPECT_EQ(to_mbcs(std::u16string(u"ab\0cd", 5)), "ab");
  // Each byte becomes the unit of the same value, so a double-byte character comes out as two
  // units and is not decoded.
  EXPECT_EQ(to_wide("\x82\xA0x"), std::u16string(u"\u0082\u00A0x"));
  EXPECT_EQ(to_wide(std::string("ab\0c", 4)), u"ab");
}

TEST(ScriptValue, ArrayTypesOfDeepNestingAreFoundAgain) {
  // A script may nest arrays thousands deep; each depth is one type, found again as the same one.
  type_registry t;
  std::vector<const value_type*> chain = {t.real_type()};
  for (int depth = 0; depth < 3000; ++depth) chain.push_back(t.array_type_of(chain.back()));
  // This second pass starts after the whole chain exists, so each lookup has to return the earlier
  // pointer. It also shows that pointers handed out early stay valid while the registry grows.
  for (size_t depth = 1; depth < chain.size(); ++depth) {
    ASSERT_EQ(t.array_type_of(chain[depth - 1]), chain[depth]) << depth;
    ASSERT_EQ(chain[depth]->kind, kind_array);
    ASSERT_EQ(chain[depth]->element, chain[depth - 1]);
  }
  EXPECT_NE(chain[1], chain[2]);
  // Only an array of characters collapses into the string type; an array of strings is an ordinary
  // array type with the string type as its element.
  EXPECT_EQ(t.array_type_of(t.string_type())->element, t.string_type());
  EXPECT_EQ(t.array_type_of(t.char_type()), t.string_type());
}

struct token_case {
  const char* text;
  std::vector<token_kind> kinds;
};

TEST(ScriptScanner, Tokens) {
  // Some splits are easy to get wrong: 1..5 must not take the first point into the number, While
  // is a plain word because keywords match by exact case, and \xg is a character without digits
  // followed by the word g.
  const token_case cases[] = {
      {"a+=1", {tk_word, tk_add_assign, tk_real}},
      {"a++", {tk_word, tk_inc}},
      {"x--y", {tk_word, tk_dec, tk_word}},
      {"(|x|)", {tk_open_abs, tk_word, tk_close_abs}},
      {"a||b", {tk_word, tk_or_else, tk_word}},
      {"1..5", {tk_real, tk_range, tk_real}},
      {"While while", {tk_word, tk_WHILE}},
      {"var char", {tk_word, tk_word}},
      {"a // c", {tk_word}},
      {"/* a\n */ b /", {tk_word, tk_slash}},
      {"\\xg", {tk_char, tk_word}},
      {"\xA4\xA2", {tk_invalid, tk_invalid}},
      {"& | @ ~ ^= %= <= >= != !", {tk_ampersand, tk_vertical, tk_at, tk_tilde, tk_power_assign,
                                    tk_remainder_assign, tk_le, tk_ge, tk_ne, tk_exclamation}},
  };
  for (const auto& c : cases) {
    token_scanner s(c.text);
    std::vector<token_kind> got;
    // The constructor has already read the first token, so the kind is recorded before next()
    // moves on.
    while (s.next_kind != tk_end) {
      got.push_back(s.next_kind);
      s.next();
    }
    // Calling next() at the end must be harmless and leave the scanner at the end.
    s.next();
    EXPECT_EQ(s.next_kind, tk_end) << c.text;
    EXPECT_EQ(got, c.kinds) << c.text;
  }
}

TEST(ScriptScanner, Values) {
  token_scanner s("0.3 3.25 \\x41 \\x3042 \\x 'q' \"a\nb\" /* \n */ z");
  // The comparison is exact: in doubles 3 * 0.1 is slightly more than the literal 0.3, so this
  // fixes how the scanner scales fraction digits.
  EXPECT_EQ(s.real_value, 3 * 0.1);
  s.next();
  EXPECT_EQ(s.real_value, 3.25);
  s.next();
  EXPECT_EQ(s.char_value, 65);
  s.next();
  EXPECT_EQ(s.char_value, 0x3042);
  s.next();
  // \x with no hex digits after it is still a character token, with value 0.
  EXPECT_EQ(s.char_value, 0);
  s.next();
  EXPECT_EQ(s.char_value, u'q');
  s.next();
  EXPECT_EQ(s.string_value, u"a\nb");
  EXPECT_EQ(s.line, 1);
  s.next();
  EXPECT_EQ(s.word, "z");
  // The line feed inside the block comment counts too, so z is one line further on than the end of
  // the string.
  EXPECT_EQ(s.line, 2);
}

}  // namespace
