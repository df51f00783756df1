// SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sources/readers.h"

#include <gtest/gtest.h>

namespace kalvento {
namespace {

// The test checks both how a path becomes a token and which family tests accept that token.
TEST(ReaderExtensionsTest, TokensAndTheFamiliesTheyBelongTo) {
  // LowerExtensionToken takes the text after the last dot of the last path part, lowercases it and
  // wraps it in slashes. For example, "/photos/IMG_1.JPG" gives "/jpg/".
  EXPECT_EQ(LowerExtensionToken("/photos/IMG_1.JPG"), "/jpg/");
  EXPECT_EQ(LowerExtensionToken("/a.b/name"), "//");  // the dot of a folder does not count
  // Only the last dot counts, so "archive.tar.GZ" gives "/gz/" and not "/tar.gz/".
  EXPECT_EQ(LowerExtensionToken("archive.tar.GZ"), "/gz/");
  // A name that ends in a dot has an empty extension, and the empty extension is still wrapped as
  // "//".
  EXPECT_EQ(LowerExtensionToken("dot."), "//");

  struct Case {
    const char* token;
    bool document, image, audio_video;
  };
  // Each row says which of the three family tests accepts the token. "/3gp/" is both an image and
  // an audio/video token. "jpg" without slashes, "//" and the prefixes "/jp/" and "/do/" match no
  // family, so only whole slash-wrapped tokens may match.
  const Case cases[] = {
      {"/pdf/", true, false, false},    {"/msg/", true, false, false},
      {"/odm/", true, false, false},    {"/thm/", false, true, false},
      {"/tiff/", false, true, false},   {"/360/", false, true, false},
      {"/xmp/", false, true, false},    {"/3gp/", false, true, true},
      {"/dvr-ms/", false, false, true}, {"/hevc/", false, false, true},
      {"/m2ts/", false, false, true},   {"/txt/", false, false, false},
      {"//", false, false, false},      {"/jp/", false, false, false},
      {"/do/", false, false, false},    {"jpg", false, false, false},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the token to every failure message in this loop pass, so a failing row can
    // be told apart.
    SCOPED_TRACE(c.token);
    EXPECT_EQ(IsDocumentExtension(c.token), c.document);
    EXPECT_EQ(IsImageExtension(c.token), c.image);
    EXPECT_EQ(IsAudioVideoExtension(c.token), c.audio_video);
  }
  // The image list's 3GPP videos, which fall back to the audio/video reader.
  for (const char* token : {"/3gp/", "/3gpp/", "/3g2/", "/3g2p/"}) {
    EXPECT_TRUE(IsPhoneVideoExtension(token)) << token;
    EXPECT_TRUE(IsImageExtension(token)) << token;
  }
  // Only the lowercase, slash-wrapped form counts. "/3gp" without its closing slash, bare "3gp"
  // and upper-case "/3GP/" are refused, and so are other video tokens such as "/mp4/" and "/mov/".
  for (const char* token : {"/mp4/", "/3gp", "3gp", "/3GP/", "/mov/"}) {
    EXPECT_FALSE(IsPhoneVideoExtension(token)) << token;
  }
  // exiv2 takes part of the image list; never the formats it reads no dates from.
  for (const char* token : {"/jpg/", "/jpeg/", "/jpe/", "/tif/", "/dng/", "/cr2/", "/cr3/", "/nef/",
                            "/arw/", "/webp/", "/avif/", "/psd/", "/jp2/"}) {
    EXPECT_TRUE(IsExiv2Extension(token)) << token;
    EXPECT_TRUE(IsImageExtension(token)) << token;
  }
  // These image tokens stay outside the exiv2 subset. ChooseReader gives "/png/" and "/heic/"
  // their own kinds even with the exiv2 flag on.
  for (const char* token : {"/gif/", "/bmp/", "/eps/", "/png/", "/heic/", "/3gp/", "/mp4/", "//"}) {
    EXPECT_FALSE(IsExiv2Extension(token)) << token;
  }
}

}  // namespace
}  // namespace kalvento

namespace kalvento {
namespace {

// ChooseReader maps a token and the switched-on families to one reader kind, plus a flag that
// offers a second try with the audio/video reader.
TEST(ChooseReader, OneTableFromExtensionAndFamiliesToReader) {
  struct Case {
    std::string token;
    SourceFamilies on;
    ReaderKind kind;
    bool fallback;
  };
  // The rows fix the order of the first three flags as documents, images and audio/video. "/pdf/"
  // and "/mp4/" are refused under images_only, and "/3gp/" goes to kAudioVideo under no_images.
  const SourceFamilies all{true, true, true};
  const SourceFamilies images_only{false, true, false};
  const SourceFamilies no_images{true, false, true};
  // The fourth flag moves the exiv2 subset ("/jpg/", "/nef/", "/webp/") to kExiv2Image. "/png/",
  // "/heic/" and "/xmp/" keep their own kinds, and "/gif/" stays with kExifImage.
  const SourceFamilies exiv2{true, true, true, true};
  // With all families on, "/3gp/" goes to kExifImage with the audio/video fallback set. With
  // images only it gets no fallback, and with images off it goes straight to kAudioVideo. "/3g2/"
  // with images off gets kNone.
  const std::vector<Case> cases = {
      {"/pdf/", all, ReaderKind::kDocument, false},
      {"/msg/", all, ReaderKind::kDocument, false},
      {"/pdf/", images_only, ReaderKind::kNone, false},
      {"/png/", all, ReaderKind::kPng, false},
      {"/xmp/", all, ReaderKind::kXmpSidecar, false},
      {"/heif/", all, ReaderKind::kHeic, false},
      {"/jpg/", all, ReaderKind::kExifImage, false},
      {"/3gp/", all, ReaderKind::kExifImage, true},
      {"/3gp/", images_only, ReaderKind::kExifImage, false},
      {"/3gp/", no_images, ReaderKind::kAudioVideo, false},
      {"/3g2/", no_images, ReaderKind::kNone, false},
      {"/mp4/", all, ReaderKind::kAudioVideo, false},
      {"/mp4/", images_only, ReaderKind::kNone, false},
      {"/txt/", all, ReaderKind::kNone, false},
      {"/jpg/", exiv2, ReaderKind::kExiv2Image, false},
      {"/nef/", exiv2, ReaderKind::kExiv2Image, false},
      {"/webp/", exiv2, ReaderKind::kExiv2Image, false},
      {"/png/", exiv2, ReaderKind::kPng, false},
      {"/heic/", exiv2, ReaderKind::kHeic, false},
      {"/xmp/", exiv2, ReaderKind::kXmpSidecar, false},
      {"/gif/", exiv2, ReaderKind::kExifImage, false},
      {"/3gp/", exiv2, ReaderKind::kExifImage, true},
      {"/pdf/", exiv2, ReaderKind::kDocument, false},
      {"//", all, ReaderKind::kNone, false},
  };
  for (const Case& c : cases) {
    // Each row checks both fields of ReaderChoice, so the right kind with the wrong fallback flag
    // still fails.
    const ReaderChoice choice = ChooseReader(c.token, c.on);
    EXPECT_EQ(choice.kind, c.kind) << c.token;
    EXPECT_EQ(choice.audio_video_fallback, c.fallback) << c.token;
  }
}

}  // namespace
}  // namespace kalvento
