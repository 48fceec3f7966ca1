/*
 * Tests how images become page sources: base64 encoding with the standard alphabet and padding, a
 * MIME type picked from the path's ending, and embed_image_src, which passes some sources through
 * and turns readable files into data URIs. The in-memory resolver records each read, so the tests
 * can check that passed-through sources read nothing. A scratch-directory fixture repeats the file
 * cases on disk with binary bytes, a directory and a missing path.
 */
#include <gtest/gtest.h>

#include "render/image.hpp"
#include "test_support.hpp"

namespace scrivlet::render {
namespace {

TEST(Base64, StandardAlphabetWithPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFB\xFF\xBF", 3), "+/+/"},
      {std::string("\0\0", 2), "AAA="},
  };
  // Inputs of 0, 1, 2, 3 and 6 bytes cover two pad characters, one and none. The strings holding
  // high bytes or zeros are built with explicit lengths so that every byte is kept.
  for (const auto& [bytes, encoded] : cases) EXPECT_EQ(base64_encode(bytes), encoded) << encoded;
}

TEST(MimeFromPath, ByEndingInAnyAsciiCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.png", "image/png"},
      {"A.PNG", "image/png"},
      {"x.jpg", "image/jpeg"},
      {"x.JPeg", "image/jpeg"},
      {"x.gif", "image/gif"},
      {"x.webp", "image/webp"},
      {"logo.svg", "image/svg+xml"},
      {"x.bmp", "application/octet-stream"},
      {"png", "application/octet-stream"},
      {"", "application/octet-stream"},
      {"x.png.txt", "application/octet-stream"},
  };
  // The known endings match in any ASCII case, but only with their dot and at the very end, so a
  // bare "png" and "x.png.txt" fall to the generic type.
  for (const auto& [path, type] : cases) EXPECT_EQ(mime_from_path(path), type) << path;
}

TEST(EmbedImageSrc, UrisPassAndFilesBecomeDataUris) {
  testing::MemoryAssetResolver assets;
  assets.files["img/a.svg"] = "<svg/>";
  assets.files["img/empty.PNG"] = "";
  assets.files["img/blob"] = "abc";
  assets.files["HTTPS://x.org/a.png"] = "x";
  // Empty, data: and lower-case http or https sources come back unchanged, and not one read is
  // recorded for them.
  EXPECT_EQ(embed_image_src(assets, ""), "");
  EXPECT_EQ(embed_image_src(assets, "data:image/png;base64,AA=="), "data:image/png;base64,AA==");
  EXPECT_EQ(embed_image_src(assets, "http://x.org/a.png"), "http://x.org/a.png");
  EXPECT_EQ(embed_image_src(assets, "https://x.org/a.png"), "https://x.org/a.png");
  EXPECT_TRUE(assets.reads.empty());
  // A scheme in capitals is a file name like any other.
  EXPECT_EQ(embed_image_src(assets, "HTTPS://x.org/a.png"), "data:image/png;base64,eA==");
  // No file of that name is present, so it stays a reference like any other missing file.
  EXPECT_EQ(embed_image_src(assets, "HTTP://x.org/a.png"), "HTTP://x.org/a.png");
  EXPECT_EQ(embed_image_src(assets, "img/a.svg"), "data:image/svg+xml;base64,PHN2Zy8+");
  // An empty file still becomes a data URI, with an empty payload rather than the path.
  EXPECT_EQ(embed_image_src(assets, "img/empty.PNG"), "data:image/png;base64,");
  EXPECT_EQ(embed_image_src(assets, "img/blob"), "data:application/octet-stream;base64,YWJj");
  EXPECT_EQ(embed_image_src(assets, "img/missing.png"), "img/missing.png");
}

class ImageFiles : public testing::ScratchDirTest {};

TEST_F(ImageFiles, BinaryFilesAreReadWholeAndDirectoriesStayReferences) {
  const FsAssetResolver fs;
  // The explicit length keeps the NUL and the 0xFF byte that follows it.
  testing::put("img/dot.png", std::string("\x89PNG\r\n\x1a\n\0\xFF", 10));
  std::filesystem::create_directories("img/dir.png");
  EXPECT_EQ(embed_image_src(fs, "img/dot.png"), "data:image/png;base64,iVBORw0KGgoA/w==");
  // A directory named like an image, and a path with nothing behind it, both stay plain
  // references.
  EXPECT_EQ(embed_image_src(fs, "img/dir.png"), "img/dir.png");
  EXPECT_EQ(embed_image_src(fs, "img/none.png"), "img/none.png");
}

}  // namespace
}  // namespace scrivlet::render
