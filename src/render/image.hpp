#pragma once
// Images embedded into the page as data: URIs.

#include <cstddef>
#include <string>
#include <string_view>

#include "render/assets.hpp"

namespace scrivlet::render {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64_encode(std::string_view bytes);

// The media type for a file name's extension (ASCII letter case ignored).
std::string_view mime_from_path(std::string_view path);

// True when an image source names a local file to embed: not empty, nor a data:, http: or
// https: URI.
bool names_local_file(std::string_view source);

// The src of an image element: a data: URI for a readable local file; the source as
// written when it is empty, already a data:/http:/https: URI, or cannot be read.
std::string embed_image_src(const AssetResolver& assets, const std::string& source);
// The same escaped for an attribute, appended to out: the image is encoded straight into place,
// never held encoded beside it.
void append_image_src(std::string& out, const AssetResolver& assets, const std::string& source);
// At least the length of what append_image_src appends, from the file's size where the
// resolver can tell it.
std::size_t image_src_bound(const AssetResolver& assets, const std::string& source);

}  // namespace scrivlet::render
