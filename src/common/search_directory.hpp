#pragma once
// A directory opened to find files in it, without joining paths: Linux opens one that may only
// be searched (O_PATH); macOS needs it readable where it has no search-only open.

namespace scrivlet {

// A descriptor of the directory at path (relative to the directory at, or AT_FDCWD), to find
// files in it with the *at calls; -1 with errno set on failure. Linux needs only the right to
// search the directory (O_PATH); elsewhere the directory must also be readable where the
// platform has no search-only open.
int open_directory(int at, const char* path);

}  // namespace scrivlet
