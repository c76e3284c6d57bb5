/*
 * Puts a folder beside the executable at the head of GStreamer's plugin search path, in the
 * environment that child processes inherit.
 */
#include "shell/media/media_plugins.hpp"

#include <glib.h>

#include <filesystem>

namespace ovla::shell {

void add_media_plugin_path(const std::string& executable_path) {
  const auto folder = std::filesystem::path(executable_path).parent_path() / "gstreamer-1.0";
  std::string path = folder.string();
  // An empty variable counts as unset, which avoids a trailing separator.
  if (const char* existing = g_getenv("GST_PLUGIN_PATH"); existing && *existing) {
    path += G_SEARCHPATH_SEPARATOR_S;
    path += existing;
  }
  g_setenv("GST_PLUGIN_PATH", path.c_str(), TRUE);
}

}  // namespace ovla::shell
