# Cross build for macOS 11 on arm64 with Zig's clang, which carries macOS 11's headers and
# libc++ (scripts/build-macos). SCRIVLET_ZIG_TOOLS names the folder of its wrappers (zig-cc,
# zig-c++, zig-ar, zig-ranlib) and SCRIVLET_MACOS_PREFIX the libraries built for the target.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(CMAKE_C_COMPILER $ENV{SCRIVLET_ZIG_TOOLS}/zig-cc)
set(CMAKE_CXX_COMPILER $ENV{SCRIVLET_ZIG_TOOLS}/zig-c++)
set(CMAKE_AR $ENV{SCRIVLET_ZIG_TOOLS}/zig-ar)
set(CMAKE_RANLIB $ENV{SCRIVLET_ZIG_TOOLS}/zig-ranlib)
set(CMAKE_FIND_ROOT_PATH $ENV{SCRIVLET_MACOS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} $ENV{SCRIVLET_MACOS_PREFIX}/lib/pkgconfig)
# Zig links its own libc++ and turns off the marks of what each macOS release's libc++ has; on
# again, what macOS 11's does not have (floating-point to_chars, say) fails to compile, as it
# would against the system's libc++.
set(CMAKE_CXX_FLAGS_INIT -U_LIBCPP_HAS_NO_VENDOR_AVAILABILITY_ANNOTATIONS)
