#include "framework/file/tokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every token of a text as "type:text" joined by spaces (line breaks shown as \r and \n), or "ERR:" and
// the message of the error that stopped the scan.
std::string Scan(const std::string& text) {
  std::string out;
  try {
    Tokenizer tokenizer(text.data(), text.size());
    for (int guard = 0; guard < 1000; ++guard) {
      const Token& token = tokenizer.GetToken();
      std::string shown;
      for (char c : token.text) shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
      if (!out.empty()) out += ' ';
      out += std::to_string(token.type) + ":" + shown;
      if (token.type == Token::kEnd) return out;
      tokenizer.Next();
    }
  } catch (const error_string& e) {
    if (!out.empty()) out += ' ';
    out += "ERR:" + e.GetMessage();
  }
  return out;
}

const std::string kUnknown = "tokenizer:不明な文字がありました";
const std::string kUnexpected = "tokenizer:想定外のトークンがあります";
const std::string kEnd = "tokenizer:不正なファイルの終端です";

std::string Context(int line, const std::string& excerpt) {
  return "(" + std::to_string(line) + "行目)\n↓\n" + excerpt + "\n～～～";
}

TEST(Tokenizer, TokenTable) {
  struct Case { std::string text; std::string tokens; };
  const Case cases[] = {
      {"", "11:"},
      {"a , = ( ) { } * / #", "1:a 0:, 2:= 7:( 8:) 9:{ 10:} 14:* 15:/ 17:# 11:"},
      {"#UserShotData", "17:# 1:UserShotData 11:"},
      {"img\\shot_1 _x \\y a9", "1:img\\shot_1 1:_x 1:\\y 1:a9 11:"},
      {"12 -12 3. -0.25 7.5x", "3:12 3:-12 4:3. 4:-0.25 4:7.5 1:x 11:"},
      {"a*b/c", "1:a 14:* 1:b 15:/ 1:c 11:"},
      {"\"a\\b c\" \"\"", "5:\"a\\b c\" 5:\"\" 11:"},
      // Consecutive CR/LF make one line break; a blank between them makes two.
      {"a\r\n\n\rb", "1:a 6:\\r\\n\\n\\r 1:b 11:"},
      {"a\n \nb", "1:a 6:\\n 6:\\n 1:b 11:"},
      // Trailing blanks reach the end; a NUL inside the text ends it there.
      {"a \t ", "1:a 11:"},
      {std::string("a\0b", 3), "1:a 11:"},
      // Comments.
      {"a // note\nb", "1:a 6:\\n 1:b 11:"},
      {"a // last line, no line break", "1:a 11:"},
      {"a /* x */\nb", "1:a 6:\\n 1:b 11:"},
      {"/**/b", "1:b 11:"},
      {"/* x *//b", "15:/ 1:b 11:"},
      {"/* a **/ still */c", "1:c 11:"},
      {"/ b", "15:/ 1:b 11:"},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.text), c.tokens) << "text: " << c.text;
}

TEST(Tokenizer, ErrorsAndTheirContext) {
  struct Case { std::string text; std::string tokens; };
  const Case cases[] = {
      // A lone minus is a token; the next scan reports it, positioned just after the minus.
      {"a - 1", "1:a 12:- ERR:" + kUnknown + Context(1, " 1")},
      {"-.5", "12:- ERR:" + kUnknown + Context(1, ".5")},
      {"x\n.5", "1:x 6:\\n ERR:" + kUnknown + Context(2, ".5")},
      {"a;b", "1:a ERR:" + kUnknown + Context(1, ";b")},
      {"a\x01", "1:a ERR:" + kUnknown + Context(1, "\x01")},
      {"\xb0\xa1", "ERR:" + kUnknown + Context(1, "\xb0\xa1")},
      // After a block comment the next character is classified as it stands.
      {"a\n/* c */ b", "1:a 6:\\n ERR:" + kUnknown + Context(2, " b")},
      // "**/" does not close a comment, so this one runs off the end.
      {"/* a **/ b", "ERR:" + kEnd},
      {"/* open", "ERR:" + kEnd},
      {"/* open *", "ERR:" + kEnd},
      {"\"open", "ERR:Stringデータを取得できなかった"},
      {std::string("\"a\0b\"", 5), "ERR:Stringデータを取得できなかった"},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.text), c.tokens) << "text: " << c.text;
}

TEST(Tokenizer, ScanningPastTheEndIsAnError) {
  Tokenizer tokenizer("a", 1);
  tokenizer.Next();
  ASSERT_EQ(tokenizer.GetToken().type, Token::kEnd);
  try {
    tokenizer.Next();
    FAIL() << "no error";
  } catch (const error_string& e) {
    EXPECT_EQ(e.GetMessage(), kEnd);
  }
}

TEST(Tokenizer, LineNumbersStepOverDoubleByteCharacters) {
  // "\xc4\xe3\xba\xc3" is two GBK characters; the lead byte 0x81 takes the LF after it as its trail byte.
  struct Case { std::string text; int line; };
  const Case cases[] = {
      {"a\n\n// \xc4\xe3\xba\xc3\n;", 4},
      {"\"\x81\n\" ;", 1},
      {"\"\x61\n\" ;", 2},
  };
  for (const Case& c : cases) {
    std::string result = Scan(c.text);
    EXPECT_NE(result.find("ERR:" + kUnknown + Context(c.line, ";")), std::string::npos) << result;
  }
}

TEST(Tokenizer, ExcerptIsAtMost126BytesOfTheRest) {
  std::string tail(200, 'z');
  std::string result = Scan("a ;" + tail);
  EXPECT_EQ(result, "1:a ERR:" + kUnknown + Context(1, ";" + tail.substr(0, 125)));
}

TEST(Tokenizer, ReadTokenSkipsLineBreaksAfterTheToken) {
  const std::string text = "ShotData\n\r\n {\n";
  Tokenizer tokenizer(text.data(), text.size());
  Token keyword = tokenizer.ReadToken();
  EXPECT_EQ(keyword.type, Token::kIdentifier);
  EXPECT_EQ(keyword.text, "ShotData");
  Token brace = tokenizer.ReadToken();
  EXPECT_EQ(brace.type, Token::kOpenBrace);
  tokenizer.Expect(brace, Token::kOpenBrace);
  EXPECT_EQ(tokenizer.GetToken().type, Token::kEnd);
}

TEST(Tokenizer, AssignedValuesStandOnOneLine) {
  {
    const std::string text = "id = -12 alpha=0.5";
    Tokenizer tokenizer(text.data(), text.size());
    Token value = tokenizer.ReadAssignedValue();
    EXPECT_EQ(value.type, Token::kInteger);
    EXPECT_EQ(value.GetReal(), -12.0);
    EXPECT_EQ(tokenizer.GetToken().text, "-12");  // the value stays current
    tokenizer.ReadToken();
    EXPECT_EQ(tokenizer.ReadAssignedValue().GetReal(), 0.5);
  }
  {
    // An equals sign on the next line: the token after the key is the line break.
    const std::string text = "id\n= 5";
    Tokenizer tokenizer(text.data(), text.size());
    try {
      tokenizer.ReadAssignedValue();
      FAIL() << "no error";
    } catch (const error_string& e) {
      EXPECT_EQ(e.GetMessage(), kUnexpected + Context(2, "= 5"));
    }
  }
  {
    // A value on the next line: the value read is the line break.
    const std::string text = "id =\n5";
    Tokenizer tokenizer(text.data(), text.size());
    Token value = tokenizer.ReadAssignedValue();
    EXPECT_EQ(value.type, Token::kLineBreak);
    try {
      value.GetReal();
      FAIL() << "no error";
    } catch (const error_string& e) {
      EXPECT_EQ(e.GetMessage(), "Token::GetReal:数据类型错误");
    }
  }
}

TEST(Tokenizer, TokenValues) {
  struct Case { std::string text; double value; };
  for (Case c : {Case{"3.", 3.0}, Case{"-0.25", -0.25}, Case{"007", 7.0}, Case{"12.5", 12.5}}) {
    Tokenizer tokenizer(c.text.data(), c.text.size());
    EXPECT_EQ(tokenizer.GetToken().GetReal(), c.value) << c.text;
  }
  const std::string text = "\"img\\a.png\" name";
  Tokenizer tokenizer(text.data(), text.size());
  EXPECT_EQ(tokenizer.GetToken().GetString(), "img\\a.png");
  Token name = tokenizer.ReadToken();
  EXPECT_THROW(tokenizer.GetToken().GetString(), error_string);
  EXPECT_THROW(tokenizer.GetToken().GetReal(), error_string);
  try {
    tokenizer.GetToken().GetString();
  } catch (const error_string& e) {
    EXPECT_EQ(e.GetMessage(), "Token::GetString:数据类型错误");
  }
  (void)name;
}

TEST(Tokenizer, ErrorStringFormatsLikePrintf) {
  error_string formatted("%s(%d)", "id", 7);
  EXPECT_EQ(formatted.GetMessage(), "id(7)");
  error_string plain(std::string("100% sure"));
  error_string copy(plain);
  EXPECT_EQ(copy.GetMessage(), "100% sure");
  std::string huge(3000, 'q');
  EXPECT_EQ(error_string("%s", huge.c_str()).GetMessage().size(), 1023u);
}

}  // namespace

namespace {

// The message a text's first error carries.
std::string FirstError(const std::string& text) {
  try {
    Tokenizer tokenizer(text.data(), text.size());
    for (int guard = 0; guard < 1000 && tokenizer.GetToken().type != Token::kEnd; ++guard) tokenizer.ReadToken();
  } catch (const error_string& e) {
    return e.GetMessage();
  }
  return {};
}

TEST(Tokenizer, MessagesForDisplayHaveTheirExcerptInUtf8) {
  // "弹幕" in the system code page is B5 AF C4 BB.
  struct Case {
    std::string message;
    std::string shown;
  };
  const Case cases[] = {
      {FirstError("a;\xb5\xaf\xc4\xbb"), kUnknown + Context(1, ";弹幕")},
      {FirstError("x\n(\xb5\xaf"), kUnknown + Context(2, "弹")},
      // A double-byte character cut at the excerpt's end becomes the replacement character.
      {kUnexpected + Context(1, "ab\xb5"), kUnexpected + Context(1, "ab\xEF\xBF\xBD")},
      // Messages without an excerpt are UTF-8 already.
      {"Token::GetReal:数据类型错误", "Token::GetReal:数据类型错误"},
      {kEnd, kEnd},
      {"(1行目)\n↓\nno end", "(1行目)\n↓\nno end"},
  };
  for (const Case& c : cases) EXPECT_EQ(TokenizerMessageToUtf8(c.message), c.shown) << c.message;
}

}  // namespace
