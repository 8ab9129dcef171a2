#include <gtest/gtest.h>

#include <functional>

#include "platform/vb/Runtime.h"
#include "tests/platform/vb/ErrorOf.h"
#include "platform/vb/RuntimeError.h"

namespace {

using vbtest::ErrorOf;

TEST(Strings, PiecesCountFromOneAndClampAtTheEnds) {
  EXPECT_EQ(vb::Left("abcdef", 2), "ab");
  EXPECT_EQ(vb::Left("ab", 5), "ab");
  EXPECT_EQ(vb::Left("ab", 0), "");
  EXPECT_EQ(vb::Right("abcdef", 2), "ef");
  EXPECT_EQ(vb::Right("ab", 5), "ab");
  EXPECT_EQ(vb::Mid("abcdef", 3), "cdef");
  EXPECT_EQ(vb::Mid("abcdef", 3, 2), "cd");
  EXPECT_EQ(vb::Mid("abcdef", 5, 10), "ef");
  EXPECT_EQ(vb::Mid("abc", 4), "");
  EXPECT_EQ(vb::Mid("abc", 9, 1), "");
  EXPECT_EQ(vb::Mid("abc", 1, 0), "");
  EXPECT_EQ(ErrorOf([] { vb::Mid("abc", 0); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { vb::Mid("abc", 1, -1); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { vb::Left("abc", -1); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { vb::Right("abc", -1); }), vb::err::InvalidProcedureCall);
}

TEST(Strings, InStrFindsTheFirstPositionFromStart) {
  EXPECT_EQ(vb::InStr("abcabc", "c"), 3);
  EXPECT_EQ(vb::InStr("abcabc", "x"), 0);
  EXPECT_EQ(vb::InStr(4, "abcabc", "c"), 6);
  EXPECT_EQ(vb::InStr(7, "abcabc", "c"), 0);
  EXPECT_EQ(vb::InStr("abc", ""), 1);
  EXPECT_EQ(vb::InStr(2, "abc", ""), 2);
  EXPECT_EQ(vb::InStr("", "a"), 0);
  EXPECT_EQ(vb::InStr(1, "ABC", "b"), 0);
  EXPECT_EQ(vb::InStr(1, "ABC", "b", true), 2);
  EXPECT_EQ(vb::InStr(1, "\xC9t\xE9", "\xE9T", true), 1);  // accented letters of the code page
  EXPECT_EQ(ErrorOf([] { vb::InStr(0, "abc", "a"); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(vb::InStrRev("a.b.c", "."), 4);
  EXPECT_EQ(vb::InStrRev("abc", "x"), 0);
}

TEST(Strings, TrimCaseAndCharacters) {
  EXPECT_EQ(vb::Trim("  a b  "), "a b");
  EXPECT_EQ(vb::LTrim("  a "), "a ");
  EXPECT_EQ(vb::RTrim("  a "), "  a");
  EXPECT_EQ(vb::Trim("\ta\t"), "\ta\t");  // only blanks
  EXPECT_EQ(vb::Trim("   "), "");
  EXPECT_EQ(vb::UCase("abc\xE9\xFF\x9A"), "ABC\xC9\x9F\x8A");
  EXPECT_EQ(vb::LCase("ABC\xC9\xD7"), "abc\xE9\xD7");  // the multiplication sign is no letter
  EXPECT_EQ(vb::UCase("\xDF\xF7"), "\xDF\xF7");
  EXPECT_EQ(vb::Len("ab\xE9"), 3);
  EXPECT_EQ(vb::Chr(65), "A");
  EXPECT_EQ(vb::Chr(0), std::string(1, '\0'));
  EXPECT_EQ(vb::Asc("\xE9"), 233);
  EXPECT_EQ(vb::Asc("AB"), 65);
  EXPECT_EQ(ErrorOf([] { vb::Chr(256); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { vb::Chr(-1); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { vb::Asc(""); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(vb::Space(3), "   ");
  EXPECT_EQ(vb::String(3, '*'), "***");
  EXPECT_EQ(ErrorOf([] { vb::Space(-1); }), vb::err::InvalidProcedureCall);
  EXPECT_EQ(vb::Replace("a'b'c", "'", "''"), "a''b''c");
  EXPECT_EQ(vb::Replace("aaa", "aa", "b"), "ba");
  EXPECT_EQ(vb::Replace("abc", "", "x"), "abc");
}

TEST(Like, OldWildcards) {
  struct Case { const char* text; const char* pattern; bool out; } cases[] = {
      {"abc", "a*", true},        {"abc", "*c", true},        {"abc", "*b*", true},
      {"abc", "a*d", false},      {"", "*", true},            {"", "", true},
      {"a", "", false},           {"abc", "a?c", true},       {"ac", "a?c", false},
      {"a1c", "a#c", true},       {"abc", "a#c", false},      {"F", "[A-Z]", true},
      {"f", "[A-Z]", false},      {"f", "[!A-Z]", true},      {"F", "[!A-Z]", false},
      {"-", "[a-]", true},        {"b", "[a-]", false},       {"*", "[*]", true},
      {"x*", "x[*]", true},       {"xy", "x[*]", false},      {"ab", "a[]b", true},
      {"aBBBa", "a*a", true},     {"abc", "ABC", false},      {"z9", "[a-z]#", true},
      {"zip", "z*", true},        {"zip", "Z*", false},       {"a]", "a]", true},
      {"mississippi", "*sip*", true}, {"mississippi", "m*s*s*i", true}, {"abcd", "a**d", true},
      {"ab", "a[bc][!x]", false}, {"abz", "a[bc][!x]", true}, {"\xE9", "[\xE0-\xFF]", true},
  };
  for (const Case& c : cases) EXPECT_EQ(vb::Like(c.text, c.pattern), c.out) << c.text << " Like " << c.pattern;
  EXPECT_EQ(ErrorOf([] { vb::Like("a", "[a"); }), vb::err::InvalidPatternString);
  EXPECT_EQ(ErrorOf([] { vb::Like("a", "[z-a]"); }), vb::err::InvalidPatternString);
}

TEST(Win1252, EveryByteOfTheCodePageSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = vb::Win1252ToUtf8(all);
  EXPECT_EQ(vb::Utf8ToWin1252(utf8), all);
}

TEST(Win1252, TheHighControlRowMapsToItsCharacters) {
  EXPECT_EQ(vb::Win1252ToUtf8("\x80"), "\xE2\x82\xAC");           // euro sign
  EXPECT_EQ(vb::Win1252ToUtf8("\x93x\x94"), "\xE2\x80\x9Cx\xE2\x80\x9D");
  EXPECT_EQ(vb::Win1252ToUtf8("\x9F"), "\xC5\xB8");               // Y diaeresis
  EXPECT_EQ(vb::Win1252ToUtf8("\xB0" "C"), "\xC2\xB0" "C");       // degree sign
  EXPECT_EQ(vb::Win1252ToUtf8("\xE9"), "\xC3\xA9");
  EXPECT_EQ(vb::Utf8ToWin1252("\xE2\x84\xA2"), "\x99");           // trade mark
  EXPECT_EQ(vb::Utf8ToWin1252("\xC2\xB5m"), "\xB5m");
}

TEST(Win1252, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
  EXPECT_EQ(vb::Utf8ToWin1252("\xE2\x82\xB9"), "?");          // rupee sign
  EXPECT_EQ(vb::Utf8ToWin1252("a\xF0\x9F\x98\x80" "b"), "a?b");  // outside the BMP
  EXPECT_EQ(vb::Utf8ToWin1252("a\xFF" "b"), "a?b");          // not UTF-8
  EXPECT_EQ(vb::Utf8ToWin1252("a\xC3"), "a?");               // cut short
  EXPECT_EQ(vb::Utf8ToWin1252("\xC0\xAF"), "?");             // overlong form
}

}  // namespace
