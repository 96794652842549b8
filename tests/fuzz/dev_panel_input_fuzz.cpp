// The developer panel's text fields. The first byte picks the field (level target, count, prop,
// content address), the rest is what the tester typed. A text is either refused with its field's
// message or gives a value in range, and the value written out as a tester would type it reads
// back to itself. An accepted address is judged by the HTTP library itself, as the downloads
// will read it: http or https, host 127.0.0.1, no user, query or fragment, and the files the game
// fetches under it stay on that host.
#include <curl/curl.h>

#include <charconv>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/devpanel/dev_panel_input.h"

namespace {
namespace in = DevPanelInput;

void CheckWhole(const in::Read<int>& read, int hi, const char* refused, int (*again)(const std::string&)) {
  if (!read) {
    fuzz::Check(read.errorKey == refused, "a refused text names its field's message");
    return;
  }
  fuzz::Check(read.errorKey.empty(), "an accepted text has no message");
  fuzz::Check(*read.value >= 1 && *read.value <= hi, "an accepted number is in range");
  fuzz::Check(again(std::to_string(*read.value)) == *read.value, "an accepted number reads back");
}

std::string Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return "(none)";
  std::string out = text;
  curl_free(text);
  return out;
}

void CheckOnLoopback(const std::string& address) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  fuzz::Check(curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) == CURLUE_OK,
              "the HTTP library reads an accepted address");
  const std::string scheme = Part(url.get(), CURLUPART_SCHEME);
  fuzz::Check(scheme == "http" || scheme == "https", "an accepted address is http or https");
  fuzz::Check(Part(url.get(), CURLUPART_HOST) == "127.0.0.1", "an accepted address stays on 127.0.0.1");
  fuzz::Check(Part(url.get(), CURLUPART_USER) == "(none)", "an accepted address carries no user");
  fuzz::Check(Part(url.get(), CURLUPART_QUERY) == "(none)", "an accepted address carries no query");
  fuzz::Check(Part(url.get(), CURLUPART_FRAGMENT) == "(none)", "an accepted address carries no fragment");
  // The files under it: the resource list and a package, as the update asks for them.
  for (const char* file : {"ResoucesConfig.json", "Android/version.dat"}) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> under(curl_url(), curl_url_cleanup);
    fuzz::Check(curl_url_set(under.get(), CURLUPART_URL, (address + file).c_str(), 0) == CURLUE_OK &&
                    Part(under.get(), CURLUPART_HOST) == "127.0.0.1",
                "a file under an accepted address stays on 127.0.0.1");
  }
}
}  // namespace

void FuzzInit() {}

fuzz::Seeds FuzzSeeds() {
  // What testers type, good and bad.
  return {{"level", std::string(1, '\0') + "25"},
          {"level-space", std::string(1, '\0') + " 9999\t"},
          {"level-high", std::string(1, '\0') + "10000"},
          {"count", std::string(1, '\1') + "500"},
          {"count-sign", std::string(1, '\1') + "-5"},
          {"prop", std::string(1, '\2') + "101#3"},
          {"prop-two", std::string(1, '\2') + "101#3#4"},
          {"url", std::string(1, '\3') + "http://127.0.0.1:18080/"},
          {"url-path", std::string(1, '\3') + "HTTPS://127.0.0.1/cdn/v1.2"},
          {"url-other", std::string(1, '\3') + "http://127.0.0.1.example/"},
          {"url-dots", std::string(1, '\3') + "http://127.0.0.1/a/../b"}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(fuzz::Text(data + 1, size - 1));
  switch (data[0] % 4) {
    case 0:
      CheckWhole(in::LevelTarget(text), in::kMaxLevel, in::kBadLevel,
                 [](const std::string& t) { return in::LevelTarget(t).value.value_or(-1); });
      break;
    case 1:
      CheckWhole(in::Count(text), in::kMaxCount, in::kBadCount,
                 [](const std::string& t) { return in::Count(t).value.value_or(-1); });
      break;
    case 2: {
      const auto prop = in::Prop(text);
      if (!prop) {
        fuzz::Check(prop.errorKey == in::kBadProp, "a refused prop names the prop message");
        break;
      }
      fuzz::Check(prop.value->id >= 1 && prop.value->id <= in::kMaxPropId, "an accepted prop id is in range");
      fuzz::Check(prop.value->count >= 1 && prop.value->count <= in::kMaxCount, "an accepted prop count is in range");
      const auto again = in::Prop(std::to_string(prop.value->id) + "#" + std::to_string(prop.value->count));
      fuzz::Check(again && again.value->id == prop.value->id && again.value->count == prop.value->count,
                  "an accepted prop reads back");
      break;
    }
    default: {
      const auto url = in::ContentUrl(text);
      if (!url) {
        fuzz::Check(url.errorKey == in::kBadUrl, "a refused address names the address message");
        break;
      }
      fuzz::Check(!url.value->empty() && url.value->back() == '/', "an accepted address ends in /");
      const auto again = in::ContentUrl(*url.value);
      fuzz::Check(again && *again.value == *url.value, "an accepted address reads back to itself");
      CheckOnLoopback(*url.value);
    }
  }
  return 0;
}
