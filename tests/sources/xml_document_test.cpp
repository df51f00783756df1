// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Our small document tree over Expat: names as written, first child by name, text, attributes.

#include "sources/xml_document.h"

#include <gtest/gtest.h>

#include <string>

namespace kalvento {
namespace {

// One document covers every case below. It has two rdf:Description siblings (Find must take the
// first), prefixed attributes, markup nested inside text, and an entity.
constexpr std::string_view kDocument =
    "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
    " <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
    "  <rdf:Description rdf:about='' xmp:CreateDate='2019-07-14' xmlns:xmp='ns'>"
    "<xmp:Rating>5</xmp:Rating><dc:title><rdf:Alt><rdf:li>Sea &amp; <b>sun</b>!</rdf:li>"
    "</rdf:Alt></dc:title></rdf:Description>\n"
    "  <rdf:Description xmp:CreateDate='2000-01-01'><xmp:Rating>1</xmp:Rating></rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>";

TEST(XmlDocumentTest, ChildPathTakesTheFirstOfEachName) {
  const auto root = ParseXml(kDocument);
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->name, "x:xmpmeta");
  // Find walks a slash-separated path of child names starting below this element, and takes the
  // first child of each name at every step.
  const XmlElement* rating = root->Find("rdf:RDF/rdf:Description/xmp:Rating");
  ASSERT_NE(rating, nullptr);
  EXPECT_EQ(rating->Text(), "5");
  // A missing last step gives nullptr, not the deepest element that was found.
  EXPECT_EQ(root->Find("rdf:RDF/rdf:Description/xmp:Missing"), nullptr);
  EXPECT_EQ(root->Find("rdf:Description"), nullptr);  // paths start below the element
  // The empty path names the element itself.
  EXPECT_EQ(root->Find(""), &*root);
  ASSERT_NE(root->Child("rdf:RDF"), nullptr);
  // Both Description elements count as children, but the whitespace between them adds no children.
  EXPECT_EQ(root->Child("rdf:RDF")->children.size(), 2u);
  EXPECT_EQ(root->Child("RDF"), nullptr);  // no namespace processing: the prefix is the name
}

TEST(XmlDocumentTest, AttributesByQualifiedName) {
  const auto root = ParseXml(kDocument);
  ASSERT_TRUE(root.has_value());
  const XmlElement* description = root->Find("rdf:RDF/rdf:Description");
  ASSERT_NE(description, nullptr);
  // Attribute looks up the qualified name exactly as written, case included. A missing attribute
  // and an empty one both give "".
  EXPECT_EQ(description->Attribute("xmp:CreateDate"), "2019-07-14");
  EXPECT_EQ(description->Attribute("rdf:about"), "");
  EXPECT_EQ(description->Attribute("xmlns:xmp"), "ns");
  EXPECT_EQ(description->Attribute("CreateDate"), "");
  EXPECT_EQ(description->Attribute("xmp:createdate"), "");
  // Namespace declarations count as attributes. rdf:about, written first, stays first in the list.
  ASSERT_EQ(description->attributes.size(), 3u);
  EXPECT_EQ(description->attributes[0].first, "rdf:about");
}

TEST(XmlDocumentTest, TextHoldsDescendantsInOrderWithEntitiesDecoded) {
  const auto root = ParseXml(kDocument);
  ASSERT_TRUE(root.has_value());
  const XmlElement* item = root->Find("rdf:RDF/rdf:Description/dc:title/rdf:Alt/rdf:li");
  ASSERT_NE(item, nullptr);
  // Text joins the character data of the element and all its descendants in document order. The
  // "sun" of <b> sits between "Sea & " and "!", and &amp; is decoded.
  EXPECT_EQ(item->Text(), "Sea & sun!");
  EXPECT_EQ(root->Find("rdf:RDF/rdf:Description/dc:title")->Text(), "Sea & sun!");
  // Raw UTF-8 bytes pass through, CDATA content is taken literally, and the numeric character
  // reference is turned into UTF-8 bytes.
  const auto utf8 = ParseXml("<a>\xC3\xA4<![CDATA[<b>]]>&#x263A;</a>");
  ASSERT_TRUE(utf8.has_value());
  EXPECT_EQ(utf8->Text(), "\xC3\xA4<b>\xE2\x98\xBA");
}

TEST(XmlDocumentTest, MalformedGivesNothing) {
  // These inputs are refused: empty or blank input, unclosed or mismatched tags, two roots, a
  // broken attribute quote, an undefined entity, bare text, text after the root, and the full
  // document without its last ">".
  for (const std::string_view bad :
       {std::string_view(""), std::string_view("   "), std::string_view("<a>"),
        std::string_view("<a></b>"), std::string_view("<a/><b/>"), std::string_view("<a x='1>"),
        std::string_view("<a>&undefined;</a>"), std::string_view("text"),
        std::string_view("<a/>trailing"), kDocument.substr(0, kDocument.size() - 1)}) {
    SCOPED_TRACE(std::string(bad));
    EXPECT_FALSE(ParseXml(bad).has_value());
  }
  // The explicit length keeps the NUL byte inside the view, and that NUL makes the parse fail.
  EXPECT_FALSE(ParseXml(std::string_view("<a>\0</a>", 8)).has_value());
}

// Nested builds depth levels of <e> around one "x". For example, Nested(2) is "<e><e>x</e></e>".
std::string Nested(int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<e>";
  xml += "x";
  for (int i = 0; i < depth; ++i) xml += "</e>";
  return xml;
}

TEST(XmlDocumentTest, TooDeepGivesNothing) {
  // kMaxXmlDepth levels are accepted, and one level more is refused, as are 100000 levels.
  const auto deepest = ParseXml(Nested(kMaxXmlDepth));
  ASSERT_TRUE(deepest.has_value());
  EXPECT_EQ(deepest->Text(), "x");
  EXPECT_FALSE(ParseXml(Nested(kMaxXmlDepth + 1)).has_value());
  EXPECT_FALSE(ParseXml(Nested(100000)).has_value());
  // An empty element one level too deep: Expat still reports its end after the stop.
  std::string empty_too_deep = Nested(kMaxXmlDepth);
  // The "x" becomes an empty element one level below the limit, so it opens and closes at once,
  // and the parse must still fail.
  empty_too_deep.replace(empty_too_deep.find('x'), 1, "<e/>");
  EXPECT_FALSE(ParseXml(empty_too_deep).has_value());
}

TEST(XmlDocumentTest, DeeplyNestedTextIsHeldOnce) {
  // 1 MiB of text 150 levels deep: every level sees it, none copies it.
  const std::string mebibyte(size_t{1} << 20, 'x');
  std::string deep = Nested(150);
  deep.replace(deep.find('x'), 1, "a<i>" + mebibyte + "</i>b");
  const auto parsed = ParseXml(deep);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->Text().size(), mebibyte.size() + 2);
  EXPECT_EQ(parsed->document_text->size(), mebibyte.size() + 2);
  const XmlElement* inner = &*parsed;
  while (!inner->children.empty()) inner = &inner->children.front();
  EXPECT_EQ(inner->Text(), mebibyte);
  // The outer levels see the "a" and the "b" around the inner text.
  EXPECT_TRUE(parsed->Text().starts_with("ax") && parsed->Text().ends_with("xb"));
}

}  // namespace
}  // namespace kalvento
