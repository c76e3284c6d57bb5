/*
 * Checks the bridge between page and shell: routing a raw path to a command or an asset, reading a
 * body up to a limit, stating that limit, and joining large requests from parts. Test bodies hold
 * values that follow from their position, so a misplaced byte shows. An upload is known by its id
 * and is dropped once a part does not fit, after which its remaining parts are refused.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <numeric>

#include "shell/app.hpp"
#include "shell/bridge.hpp"
#include "shell/request_route.hpp"
#include "shell/upload_parts.hpp"

using namespace ovla::shell;
using Kind = RequestRoute::Kind;

TEST(BridgeRoute, EveryPathUnderTheBridgeIsACommandNamedFromItsDecodedPath) {
  // A path that cannot be decoded is not_found outside the bridge, but under it a command with
  // readable false. The prefix is matched after decoding and with its slash, so /%5F%5Fipc/greet
  // is a command while /__ipc and /__ipcx/greet are assets.
  const struct {
    const char* raw;
    Kind kind;
    std::string target;
    bool readable;
  } cases[] = {
      {"/__ipc/greet", Kind::command, "greet", true},
      {"/__ipc/plugin%3Afs%7Cwrite_file", Kind::command, "plugin:fs|write_file", true},
      // An encoded slash stays in the name: the page is never answered in place of a command.
      {"/__ipc/..%2Findex.html", Kind::command, "../index.html", true},
      {"/__ipc/a%2F..%2F..%2Fb", Kind::command, "a/../../b", true},
      {"/%5F%5Fipc/greet", Kind::command, "greet", true},
      {"/__ipc%2Fgreet", Kind::command, "greet", true},
      {"/__ipc/", Kind::command, "", true},
      // Names that cannot be decoded are commands too, named as sent.
      {"/__ipc/a%00b", Kind::command, "a%00b", false},
      {"/__ipc/a%zzb", Kind::command, "a%zzb", false},
      {"/__ipc/a%4", Kind::command, "a%4", false},
      {"/__ipc/line%0Abreak", Kind::command, "line%0Abreak", false},
      {"/index.html", Kind::asset, "/index.html", true},
      {"/assets/a%20b.js", Kind::asset, "/assets/a b.js", true},
      {"/__ipcx/greet", Kind::asset, "/__ipcx/greet", true},
      {"/__ipc", Kind::asset, "/__ipc", true},
      {"/a%zz", Kind::not_found, "", true},
      {"/a%00", Kind::not_found, "", true},
  };
  for (const auto& c : cases) {
    const RequestRoute route = route_request(c.raw);
    EXPECT_EQ(route.kind, c.kind) << c.raw;
    EXPECT_EQ(route.target, c.target) << c.raw;
    EXPECT_EQ(route.readable, c.readable) << c.raw;
  }
}

namespace {

GInputStream* stream_of(std::size_t size) {
  // g_malloc returns null for a size of zero, hence at least one byte. The stream takes over the
  // buffer and releases it with g_free.
  auto* bytes = static_cast<std::uint8_t*>(g_malloc(size ? size : 1));
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return g_memory_input_stream_new_from_data(bytes, static_cast<gssize>(size), g_free);
}

}  // namespace

TEST(BridgeBody, ABodyOverTheLimitStopsBeingReadAtOnce) {
  const std::size_t mib = 1u << 20;
  // A refused body keeps one byte past the limit, which proves there is more: 5 MiB + 3 against a
  // limit of 2 MiB leaves 2 MiB + 1.
  const struct {
    std::size_t size, limit;
    BodyRead read;
    std::size_t kept;
  } cases[] = {
      {0, mib, BodyRead::complete, 0},
      {mib, mib, BodyRead::complete, mib},           // exactly the limit
      {mib + 1, mib, BodyRead::too_large, mib + 1},  // one byte over: no more is read
      {5 * mib + 3, 2 * mib, BodyRead::too_large, 2 * mib + 1},
      {3 * mib + 5, 4 * mib, BodyRead::complete, 3 * mib + 5},
  };
  for (const auto& c : cases) {
    GInputStream* stream = stream_of(c.size);
    std::vector<std::uint8_t> body;
    EXPECT_EQ(read_body(stream, c.limit, body), c.read) << c.size;
    EXPECT_EQ(body.size(), c.kept) << c.size;
    if (!body.empty())
      EXPECT_EQ(body.back(), static_cast<std::uint8_t>((body.size() - 1) * 7)) << c.size;
    g_object_unref(stream);
  }
  // Reading goes on where an earlier, smaller limit stopped.
  GInputStream* stream = stream_of(3 * mib);
  // The first call leaves 1 MiB + 1 bytes here and the second appends to them, so the same vector
  // has to be passed on untouched.
  std::vector<std::uint8_t> body;
  EXPECT_EQ(read_body(stream, mib, body), BodyRead::too_large);
  EXPECT_EQ(read_body(stream, 4 * mib, body), BodyRead::complete);
  EXPECT_EQ(body.size(), 3 * mib);
  EXPECT_EQ(body[2 * mib + 1], static_cast<std::uint8_t>((2 * mib + 1) * 7));
  g_object_unref(stream);
}

TEST(BridgeBody, TheLimitIsStatedInTheRefusalAndTheBootstrap) {
  EXPECT_EQ(body_too_large_text("plugin:fs|write_file"),
            "request too large: the bridge accepts at most 64 MiB (67108864 bytes) for "
            "plugin:fs|write_file");
  const std::string script = bootstrap_script_with_key("k3y");
  EXPECT_NE(script.find("const invokeKey = 'k3y';"), std::string::npos);
  // 67108864 is the 64 MiB of the refusal text, and a body of that size fills 32 parts of 2097152
  // bytes.
  EXPECT_NE(script.find("const bodyLimit = 67108864;"), std::string::npos);
  EXPECT_NE(script.find("const partSize = 2097152;"), std::string::npos);
  EXPECT_EQ(script.find('@'), std::string::npos);
}

TEST(BridgeUpload, PartHeadersAreReadStrictly) {
  const auto part = parse_upload_part("12ab-3 1048576 3000000");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->id, "12ab-3");
  EXPECT_EQ(part->offset, 1048576u);
  EXPECT_EQ(part->total, 3000000u);
  // An id, an offset and a total, one space apart. The total must be above zero and the offset
  // below it; signs, hex and numbers too large to hold are refused.
  for (const char* bad : {"", "id", "id 0", "id 0 0", "id 5 5", "id -1 5", "id 0 5 6", "id  0 5",
                          "i_d 0 5", "id 0x1 5", "id 0 99999999999999999999999"}) {
    EXPECT_FALSE(parse_upload_part(bad)) << bad;
  }
  EXPECT_FALSE(parse_upload_part(std::string(65, 'a') + " 0 5"));
}

namespace {

// Counts up from the given value, so run_of(4, 4) is 4, 5, 6, 7 and continues run_of(4, 0).
std::vector<std::uint8_t> run_of(std::size_t size, std::uint8_t from) {
  std::vector<std::uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), from);
  return bytes;
}

}  // namespace

TEST(BridgeUpload, PartsArePutTogetherInAnyOrderAndMustFit) {
  // Parts are 4 bytes long, so a request of 10 bytes has parts at 0, 4 and 8, the last with 2
  // bytes.
  PartedUploads uploads(4, 100);
  const std::string cmd = "plugin:fs|write_file";
  // Two parts in flight may arrive either way round.
  EXPECT_FALSE(uploads.add(cmd, {"a", 4, 10}, run_of(4, 4)).value());
  EXPECT_FALSE(uploads.add(cmd, {"a", 0, 10}, run_of(4, 0)).value());
  // The part that completes the request makes add return the whole body; until then it succeeds
  // with an empty value.
  const auto whole = uploads.add(cmd, {"a", 8, 10}, run_of(2, 8));
  ASSERT_TRUE(whole.ok() && whole.value());
  EXPECT_EQ(*whole.value(), run_of(10, 0));
  EXPECT_EQ(uploads.pending(), 0u);

  // Each row follows a good first part and breaks one rule: the offset is a multiple of 4 not yet
  // used, total and command match the first part, and the size is 4, or 2 at offset 8.
  const struct {
    const char* name;
    UploadPart part;
    std::string command;
    std::size_t size;
  } wrong[] = {
      {"between two parts", {"b", 2, 10}, cmd, 4}, {"a part sent twice", {"b", 0, 10}, cmd, 4},
      {"another total", {"b", 4, 12}, cmd, 4},     {"another command", {"b", 4, 10}, "greet", 4},
      {"too short", {"b", 4, 10}, cmd, 3},         {"too long", {"b", 4, 10}, cmd, 5},
      {"a short last part", {"b", 8, 10}, cmd, 1},
  };
  int n = 0;
  for (auto c : wrong) {
    // A new upload each time: "b" and its number.
    const std::string id = "b" + std::to_string(n++);
    // A dropped id stays refused, so reusing one would give the wrong message for the next row.
    c.part.id = id;
    ASSERT_TRUE(uploads.add(cmd, {id, 0, 10}, run_of(4, 0)).ok());
    const auto got = uploads.add(c.command, c.part, run_of(c.size, 4));
    ASSERT_FALSE(got.ok()) << c.name;
    EXPECT_EQ(got.error().message,
              "the parts of the request for " + c.command + " do not fit together")
        << c.name;
    // The upload is dropped, and so are its parts still on their way.
    EXPECT_EQ(uploads.pending(), 0u) << c.name;
    // This part would fit, but its id is remembered as dropped, which has a message of its own.
    const auto late = uploads.add(cmd, {id, 4, 10}, run_of(4, 4));
    ASSERT_FALSE(late.ok()) << c.name;
    EXPECT_EQ(late.error().message,
              "the request for " + cmd + " was dropped before all its parts arrived")
        << c.name;
  }
}

TEST(BridgeUpload, WhatIsPendingStaysBounded) {
  using namespace std::chrono_literals;
  PartedUploads uploads(1, 100);
  // Times are passed in, so the idle limit is tested without waiting.
  const auto start = PartedUploads::Clock::now();
  const std::string cmd = "plugin:fs|write_file";
  // Announced totals count, not bytes received: 60 and 30 fit in 100, a further 50 would make 140,
  // and dropping the oldest leaves 80.
  ASSERT_TRUE(uploads.add(cmd, {"old", 0, 60}, run_of(1, 0), start).ok());
  ASSERT_TRUE(uploads.add(cmd, {"new", 0, 30}, run_of(1, 0), start + 1s).ok());
  // A third that does not fit drops the oldest.
  ASSERT_TRUE(uploads.add(cmd, {"third", 0, 50}, run_of(1, 0), start + 2s).ok());
  EXPECT_EQ(uploads.pending(), 2u);
  EXPECT_EQ(uploads.add(cmd, {"old", 1, 60}, run_of(1, 1), start + 3s).error().message,
            "the request for " + cmd + " was dropped before all its parts arrived");
  EXPECT_TRUE(uploads.add(cmd, {"new", 1, 30}, run_of(1, 1), start + 3s).ok());
  // One left idle longer than the limit is dropped when the next upload starts.
  ASSERT_TRUE(
      uploads.add(cmd, {"later", 0, 5}, run_of(1, 0), start + 3s + PartedUploads::idle_limit + 1s)
          .ok());
  // Both earlier uploads, last heard of at 2 and 3 seconds, have passed the idle limit by now.
  EXPECT_EQ(uploads.pending(), 1u);
}
