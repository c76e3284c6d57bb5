#pragma once

#include "shell/app.hpp"

namespace ovla::lib {

/// The start-up hook: registers the update installer only outside the Store (an error of the
/// install-kind check also skips it), then always the process plugin.
Status setup_hook(shell::App& app);

/// The hook over a given install-kind answer, for tests.
Status setup_hook_for(shell::App& app, const Result<bool>& store_install);

}  // namespace ovla::lib
