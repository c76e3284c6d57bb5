#pragma once

#include <string>

namespace ovla::shell {

/// Lets the web process find the media plugins that ship beside the executable (folder
/// "gstreamer-1.0"), ahead of any plugin path already set. Call before the first web view.
void add_media_plugin_path(const std::string& executable_path);

}  // namespace ovla::shell
