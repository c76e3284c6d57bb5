/*
 * Decodes the bytes of a PNG icon into a tightly packed RGBA image through GdkPixbufLoader, after
 * refusing empty input and one-bit greyscale files, and answers decoder failures as an Error with
 * GLib's message attached when there is one.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "shell/app_context.hpp"

namespace ovla::shell {

namespace {

// PNG colour type 0 at bit depth 1: a bare black-and-white mask.
bool is_monochrome_png(std::span<const std::uint8_t> png) {
  // The 8-byte signature, the chunk's length and type (4 each) and the width and height (4 each)
  // come first: 8 + 8 + 8 = 24.
  constexpr std::size_t bit_depth = 24, colour_type = 25;
  return png.size() > colour_type && std::memcmp(png.data() + 12, "IHDR", 4) == 0 &&
         png[bit_depth] == 1 && png[colour_type] == 0;
}

}  // namespace

Result<RgbaImage> load_window_icon(std::span<const std::uint8_t> png) {
  if (png.empty()) return Error{"icon resource 32512 not found in the executable"};
  if (is_monochrome_png(png)) return Error{"monochrome icons are not supported"};

  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  g_autoptr(GError) error = nullptr;
  const bool read = gdk_pixbuf_loader_write(loader, png.data(), png.size(), &error) &&
                    gdk_pixbuf_loader_close(loader, &error);
  // The loader keeps ownership of this pixbuf, so it is not released here.
  GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (!pixbuf) {
    std::string message = "the window icon cannot be loaded";
    if (error) message += std::string(": ") + error->message;
    if (!read) gdk_pixbuf_loader_close(loader, nullptr);
    return Error{message};
  }

  g_autoptr(GdkPixbuf) rgba = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  RgbaImage image;
  image.width = gdk_pixbuf_get_width(rgba);
  image.height = gdk_pixbuf_get_height(rgba);
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  image.rgba.reserve(static_cast<std::size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y) {
    // Rows can end in padding, so each is found by stride but only its width * 4 bytes are copied.
    const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    image.rgba.insert(image.rgba.end(), row, row + image.width * 4);
  }
  return image;
}

}  // namespace ovla::shell
