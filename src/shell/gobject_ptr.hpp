#pragma once

#include <glib-object.h>

#include <memory>

#include "shell/main_loop.hpp"

namespace ovla::shell {

/// One reference of a GObject, released with its owner: for members and containers, where
/// `g_autoptr` cannot go.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

/// A new reference of `object` that any thread may hold and drop: the last copy releases it on
/// the main thread, where the toolkit's objects live. Empty for null.
template <class T>
std::shared_ptr<T> main_thread_ref(T* object) {
  if (!object) return {};
  g_object_ref(object);
  return std::shared_ptr<T>(object,
                            [](T* held) { post_to_main([held] { g_object_unref(held); }); });
}

}  // namespace ovla::shell
