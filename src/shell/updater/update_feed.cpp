/*
 * Reads the JSON update feed and picks the package for one target. The general members are copied
 * first, then the target's own entry under "platforms" supplies the address and signature. The
 * first problem ends the reading with an error, so a caller never gets a half-filled release.
 */
#include "shell/updater/update_feed.hpp"

#include <nlohmann/json.hpp>

#include "shell/updater/https_get.hpp"

namespace ovla::shell {

using nlohmann::json;

namespace {

Error invalid(const std::string& why) { return Error{"the update feed is not valid: " + why}; }

// A text member; `required` ones must be present and non-empty.
Result<std::string> text_member(const json& object, const char* key, bool required) {
  // An optional member that is missing or null reads as empty text, but one of another type is
  // still an error.
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    if (required) return invalid(std::string("\"") + key + "\" is missing");
    return std::string();
  }
  if (!it->is_string() || (required && it->get<std::string>().empty()))
    return invalid(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

}  // namespace

Result<Release> parse_update_feed(std::string_view text, std::string_view target) {
  const json feed = json::parse(text, nullptr, false);
  if (feed.is_discarded() || !feed.is_object()) return invalid("it is not a JSON object");
  Release release;
  // Pairs each JSON key with the member that it fills, so one loop handles reading and errors.
  struct Field {
    const char* key;
    std::string Release::*into;
    bool required;
  };
  static constexpr Field top[] = {{"version", &Release::version, true},
                                  {"notes", &Release::notes, false},
                                  {"pub_date", &Release::date, false}};
  for (const auto& field : top) {
    auto value = text_member(feed, field.key, field.required);
    if (!value) return value.error();
    release.*field.into = std::move(value.value());
  }
  const auto platforms = feed.find("platforms");
  if (platforms == feed.end() || !platforms->is_object())
    return invalid("\"platforms\" is missing");
  // The key must equal `target` exactly.
  const auto entry = platforms->find(std::string(target));
  if (entry == platforms->end() || !entry->is_object())
    return Error{"the update feed offers nothing for " + std::string(target)};
  static constexpr Field package[] = {{"url", &Release::url, true},
                                      {"signature", &Release::signature, true}};
  for (const auto& field : package) {
    auto value = text_member(*entry, field.key, field.required);
    if (!value) return value.error();
    release.*field.into = std::move(value.value());
  }
  // Refused while the feed is read, before any download starts; `https_get` applies the same test.
  if (!is_https_url(release.url)) return Error{"the update address must use https: " + release.url};
  return release;
}

}  // namespace ovla::shell
