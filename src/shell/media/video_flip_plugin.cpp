// A GStreamer plugin loaded by the web process: WebKitGTK 2.50 builds its recorder's video
// encoder around an "autovideoflip" element, which GStreamer ships only from 1.24 on; without
// it every MediaRecorder stays silent. On older GStreamer this registers "videoflip" in a bin
// under that name; on 1.24 and later it registers nothing.
#include <gst/gst.h>
#include <gst/video/video.h>

#include <initializer_list>

namespace {

// The parent struct must come first, because GObject casts the same pointer between the two types.
// `flip` is a borrowed pointer: the bin owns the element, and it is null when "videoflip" could
// not be made.
struct OvlaVideoFlip {
  GstBin parent;
  GstElement* flip;
};
struct OvlaVideoFlipClass {
  GstBinClass parent_class;
};

// GObject property ids start at 1, so the zero entry only takes up the invalid value.
enum { PROP_0, PROP_VIDEO_DIRECTION };

// Generates `ovla_video_flip_get_type` and ties in the `_init` and `_class_init` functions by
// their names, so those must keep this prefix.
G_DEFINE_TYPE(OvlaVideoFlip, ovla_video_flip, GST_TYPE_BIN)

GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);
GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

void ovla_video_flip_init(OvlaVideoFlip* self) {
  self->flip = gst_element_factory_make("videoflip", nullptr);
  // Without the inner element the bin is still created, but has no pads to link, and its property
  // only gives warnings.
  if (!self->flip) return;
  gst_bin_add(GST_BIN(self), self->flip);
  for (const char* name : {"sink", "src"}) {
    GstPad* target = gst_element_get_static_pad(self->flip, name);
    // Ghost pads show the inner element's pads on the bin under the same names, which match the
    // two templates. The ghost pad holds its own reference to the target, so the one from the
    // lookup is dropped after it.
    gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new(name, target));
    gst_object_unref(target);
  }
}

void set_property(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  auto* self = reinterpret_cast<OvlaVideoFlip*>(object);
  // The value is passed on and not stored here, so the inner element remains the one holder of the
  // direction.
  if (id == PROP_VIDEO_DIRECTION && self->flip)
    g_object_set_property(G_OBJECT(self->flip), "video-direction", value);
  else G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

void get_property(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  auto* self = reinterpret_cast<OvlaVideoFlip*>(object);
  if (id == PROP_VIDEO_DIRECTION && self->flip)
    g_object_get_property(G_OBJECT(self->flip), "video-direction", value);
  else G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

void ovla_video_flip_class_init(OvlaVideoFlipClass* klass) {
  auto* object_class = G_OBJECT_CLASS(klass);
  // Both accessors must be set before the property is installed, since GObject refuses a readable
  // or writable property whose class lacks them.
  object_class->set_property = set_property;
  object_class->get_property = get_property;
  g_object_class_install_property(
      object_class, PROP_VIDEO_DIRECTION,
      g_param_spec_enum("video-direction", "Video direction", "The flip or rotation to apply",
                        GST_TYPE_VIDEO_ORIENTATION_METHOD, GST_VIDEO_ORIENTATION_IDENTITY,
                        static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
  auto* element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  gst_element_class_set_static_metadata(element_class, "Video flip", "Filter/Effect/Video",
                                        "Flips and rotates video as videoflip does", "Ovla");
}

gboolean plugin_init(GstPlugin* plugin) {
  guint major = 0, minor = 0, micro = 0, nano = 0;
  // Asks the GStreamer library that is running, not the headers used to build. With 1.22 the
  // element is registered; with 1.24 or 2.0 it is not, and TRUE still tells GStreamer that the
  // plugin loaded well.
  gst_version(&major, &minor, &micro, &nano);
  if (major > 1 || (major == 1 && minor >= 24)) return TRUE;  // GStreamer has its own
  // Rank NONE keeps the element out of automatic selection; it is found when asked for by name.
  return gst_element_register(plugin, "autovideoflip", GST_RANK_NONE, ovla_video_flip_get_type());
}

}  // namespace

// The macro below uses PACKAGE, so it must be defined first.
#define PACKAGE "ovla"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, ovlavideoflip,
                  "Video flip under the name the web view asks for", plugin_init, "1.0", "LGPL",
                  "ovla", "https://localhost/")
