// The flat measure of an XML text's nesting reads tags as the tree parser does, and never
// counts less than it would nest.
#include "utility/text/xml_shape.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <random>
#include <string>

namespace {

using Utility::MeasureXml;
using Utility::XmlEncoding;
using Utility::XmlShape;

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i)
    out += piece;
  return out;
}

// What the tree parser built: the deepest nesting of elements and their number. It keeps
// what it read before an error, so this is as deep as its recursion went.
void Measure(const TiXmlNode* node, size_t level, XmlShape* shape) {
  for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    const size_t childLevel = level + (child->ToElement() ? 1 : 0);
    if (child->ToElement()) {
      ++shape->elements;
      shape->depth = std::max(shape->depth, childLevel);
    }
    Measure(child, childLevel, shape);
  }
}

// The parser's own reading; `text` ends in blanks (the list's reader adds them), so that a
// UTF-8 lead byte never takes the parser past its end.
XmlShape Parsed(const std::string& text, XmlEncoding encoding) {
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr,
                 encoding == XmlEncoding::kLegacy ? TIXML_ENCODING_LEGACY : TIXML_DEFAULT_ENCODING);
  XmlShape shape;
  Measure(&document, 0, &shape);
  return shape;
}

std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += c >= 32 && c < 127 ? std::string(1, char(c)) : std::string(hex);
  }
  return out;
}

TEST(XmlShapeTest, MeasuresNestingAndElementsAsTheParserReadsThem) {
  const struct {
    const char* text;
    size_t depth, elements;
  } cases[] = {
      {"", 0, 0},
      {"<a/>", 1, 1},
      {"<a><b/><c><d></d></c></a>", 3, 4},
      {"<a></a><b><c/></b>", 2, 3},
      {"<a><!-- <b><b><b> --></a>", 1, 1},
      {"<a><![CDATA[<b><b>]]></a>", 1, 1},
      {"<a x='>' y=\"/>\" z = '<b>'><b/></a>", 2, 2},
      {"<?xml version='1.0'?><!DOCTYPE a><a/>", 1, 1},
      // A declaration ends at its first '>' for the parser: what follows is read as tags.
      {"<?a > <b><b><b> ?>", 3, 3},
      // A quote that does not follow '=' opens no value.
      {"<a b=x\"><a><a>", 3, 3},
      // Unclosed things end the text, counting what was open.
      {"<a><b", 2, 2},
      {"<a><!-- <b>", 1, 1},
      {"</a></a><a>", 1, 1},
  };
  for (const auto& c : cases) {
    const XmlShape shape = MeasureXml(c.text);
    EXPECT_EQ(shape.depth, c.depth) << c.text;
    EXPECT_EQ(shape.elements, c.elements) << c.text;
  }
  std::string deep;
  for (int i = 0; i < 1000000; ++i)
    deep += "<a>";
  EXPECT_EQ(MeasureXml(deep).depth, 1000000u);
}

// Each of these once hid a deep nesting from the measure while the parser recursed into
// it (and ran off the stack): the parser's white space, the quotes it honours, its
// unknown tags, its character references and its UTF-8 reading decide where a tag, a
// value or a comment ends. The nesting is measured whole.
TEST(XmlShapeTest, NestingHiddenByTheParsersOwnReadingIsCounted) {
  const std::string deep = Repeat("<a>", 5000);
  const struct {
    const char* name;
    std::string text;
    XmlEncoding encoding;
  } cases[] = {
      {"a quoted '>' in a declaration",
       "<?xml version=\">\" encoding=\"<!--\" ?><r>" + deep + "-->", XmlEncoding::kLegacy},
      {"a vertical tab before a value", "<r b=\v\">\" c=\"<!--\">" + deep + "-->",
       XmlEncoding::kLegacy},
      {"a form feed before a value", "<r b=\f\">\" c=\"<!--\">" + deep + "-->",
       XmlEncoding::kLegacy},
      {"quotes in an unknown tag", "<r><1 a=\">\" b=\"" + deep + "\">", XmlEncoding::kLegacy},
      {"a reference reaching over a comment", "<r>&#x<!--x41;" + deep + "-->",
       XmlEncoding::kLegacy},
      {"a lead byte swallowing a comment's '<'", "\xEF\xBB\xBF<r>\xE0<!--" + deep + "-->",
       XmlEncoding::kDetect},
      {"UTF-8 after a declaration without encoding",
       "<?xml version=\"1.0\"?><r>\xE0<!--" + deep + "-->", XmlEncoding::kDetect},
      {"a lead byte swallowing a closing quote",
       "\xEF\xBB\xBF<r a=\"\xE0\">\" b=\"<!--\">" + deep + "-->", XmlEncoding::kDetect},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GE(MeasureXml(c.text, c.encoding).depth, 5000u);
  }
}

// Read as UTF-8, the parser takes a zero byte after a lead byte for a follower and parses
// on past where the text ends as a C string: a text holding a zero byte anywhere is
// refused unmeasured, read either way.
TEST(XmlShapeTest, ATextHoldingAZeroByteIsRefusedUnmeasured) {
  const std::string deep = Repeat("<a>", 5000);
  const struct {
    const char* name;
    std::string text;
    bool zeroByte;
  } cases[] = {
      {"a lead byte before a zero byte",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>" + std::string("\xCE\0", 2) + deep, true},
      {"a zero byte first", std::string("\0", 1) + deep, true},
      {"a zero byte last", "<r/>" + std::string("\0", 1), true},
      {"a zero byte in a value", "<r a=\"" + std::string("\0", 1) + "\"/>", true},
      {"no zero byte", "<r>\xCE\x80</r>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (XmlEncoding encoding : {XmlEncoding::kLegacy, XmlEncoding::kDetect}) {
      const XmlShape shape = MeasureXml(c.text, encoding);
      EXPECT_EQ(shape.zeroByte, c.zeroByte);
      if (c.zeroByte) {
        EXPECT_EQ(shape.depth, 0u);
        EXPECT_EQ(shape.elements, 0u);
      } else {
        EXPECT_EQ(shape.depth, 1u);
      }
    }
  }
}

// The measure against the parser itself: random texts of the pieces that decide where
// things end, read both ways. The measure never counts fewer levels or elements than the
// parser builds.
TEST(XmlShapeTest, NeverCountsLessThanTheParserBuilds) {
  const char* const pieces[] = {
      "<a",
      "<b",
      ">",
      "/>",
      "</a>",
      "</b>",
      "</",
      "\"",
      "'",
      "=",
      " ",
      "\v",
      "\f",
      "\t",
      "\r",
      "\n",
      "<!--",
      "-->",
      "<![CDATA[",
      "]]>",
      "<?xml",
      "<?XML",
      "?>",
      " version",
      " encoding",
      "standalone",
      "=\"UTF-8\"",
      "='utf8'",
      "=\"gbk\"",
      "\xEF\xBB\xBF",
      "\xEF\xBF\xBE",
      "\xE0",
      "\xC3",
      "\xF0",
      "\xFF",
      "\x7F",
      "\x80",
      "\xB0",
      "<1",
      "< a",
      "<!",
      "<!DOCTYPE",
      "<?x",
      "&#x41;",
      "&amp;",
      "&#x",
      "&#",
      "#12;",
      "x4;",
      ";",
      "&",
      "x",
      "a",
      "_",
      "-",
      ":",
      "<c x=\"",
      "\"/>",
      "'>",
      "<a b='1'>",
  };
  std::mt19937 random(38);
  int built = 0;
  for (int round = 0; round < 400000; ++round) {
    std::string text;
    const int count = 1 + int(random() % 40);
    for (int i = 0; i < count; ++i)
      text += pieces[random() % (sizeof pieces / sizeof *pieces)];
    text += "   ";
    for (XmlEncoding encoding : {XmlEncoding::kLegacy, XmlEncoding::kDetect}) {
      const XmlShape parsed = Parsed(text, encoding);
      const XmlShape measured = MeasureXml(text, encoding);
      built += parsed.depth > 1 ? 1 : 0;
      ASSERT_GE(measured.depth, parsed.depth) << Printable(text);
      ASSERT_GE(measured.elements, parsed.elements) << Printable(text);
    }
  }
  EXPECT_GT(built, 2000);  // the texts do nest
}

// Read as UTF-8, a lead byte takes its followers with it: '<' among them starts no tag.
// The measure takes as many bytes for every byte value as the parser does.
TEST(XmlShapeTest, Utf8LeadBytesTakeWhatTheParserTakes) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    for (int padding = 0; padding <= 3; ++padding) {
      const std::string text = "\xEF\xBB\xBF<r>" + std::string(1, char(byte)) +
                               std::string(size_t(padding), 'y') + "<x/></r>   ";
      SCOPED_TRACE(Printable(text));
      const XmlShape parsed = Parsed(text, XmlEncoding::kDetect);
      const XmlShape measured = MeasureXml(text, XmlEncoding::kDetect);
      EXPECT_EQ(measured.elements, parsed.elements);
      EXPECT_EQ(measured.depth, parsed.depth);
    }
  }
}

}  // namespace
