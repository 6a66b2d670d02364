// The flat measure of an XML text's nesting reads tags as the tree parser does, and never
// counts less than it would nest.
#include "utility/text/xml_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    const Utility::XmlShape shape = Utility::MeasureXml(c.text);
    EXPECT_EQ(shape.depth, c.depth) << c.text;
    EXPECT_EQ(shape.elements, c.elements) << c.text;
  }
  std::string deep;
  for (int i = 0; i < 1000000; ++i)
    deep += "<a>";
  EXPECT_EQ(Utility::MeasureXml(deep).depth, 1000000u);
}

}  // namespace
