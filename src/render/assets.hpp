#pragma once
// How the renderer reads files: every template, style sheet, settings file and image
// goes through an AssetResolver, so that rendering can be tried on in-memory files.

#include <cstddef>
#include <optional>
#include <string>

#include "common/error.hpp"

namespace scrivlet::render {

class AssetResolver {
 public:
  virtual ~AssetResolver() = default;
  // The whole file, which must be valid UTF-8.
  virtual Result<std::string> read_text(const std::string& path) const = 0;
  // The whole file as bytes.
  virtual Result<std::string> read_bytes(const std::string& path) const = 0;
  // How many bytes read_bytes would give, where that can be told without reading the file;
  // none where it cannot (what a size bound then leaves to its margin).
  virtual std::optional<std::size_t> size_of(const std::string&) const { return std::nullopt; }
};

// Reads regular files by path, unchanged, relative to the current directory (links followed);
// anything else is a failure. Caches nothing.
class FsAssetResolver final : public AssetResolver {
 public:
  Result<std::string> read_text(const std::string& path) const override;
  Result<std::string> read_bytes(const std::string& path) const override;
  std::optional<std::size_t> size_of(const std::string& path) const override;
};

// The same relative to a directory that the caller keeps open (a descriptor from
// common/search_directory.hpp's open_directory), without switching to it: a relative path is opened
// from the directory itself, never joined to the directory's path, so it is found however deep
// the directory lies; an absolute path is read as it is. With an invalid descriptor no relative
// path reads.
class DirectoryAssetResolver final : public AssetResolver {
 public:
  explicit DirectoryAssetResolver(int directory) : directory_(directory) {}
  Result<std::string> read_text(const std::string& path) const override;
  Result<std::string> read_bytes(const std::string& path) const override;
  std::optional<std::size_t> size_of(const std::string& path) const override;

 private:
  int directory_;
};

}  // namespace scrivlet::render
