// The game's command handler reads every reply with a size bound and reads "mError" as an integer;
// a page, a cut-off body, an error that is no number or a reply over the bound is logged, stored
// as the command's text all the same (the one over the bound cut to it), and nothing throws.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/vyq_command_handler.h"
#include "startup/net/vyq_net_data.h"
#include "startup/version/vyq_build_info.h"
#include "tests/game/support/tables_fixture.h"

namespace gametest {
namespace {

using Problem = VYQCommandHandler::ReplyProblem;
constexpr int kNoError = 1 << 30;

struct CommandHandlerReplies : TablesFixture {};

TEST_F(CommandHandlerReplies, EveryReplyIsReadWithABoundAndMErrorAsAnInteger) {
  VYQCommandHandler* handler = VYQCommandHandler::Instance();
  const std::string big = "{\"a\":\"" + std::string(VYQCommandHandler::kMaxReplyBytes, 'x') + "\"}";
  struct Case {
    const char* what;
    const char* command;
    std::string reply;
    int error;  // kNoError: none read
    Problem problem;
  };
  const Case cases[] = {
      {"plain data", "properties", R"({"a":1})", kNoError, Problem::None},
      {"empty", "properties", "", kNoError, Problem::None},
      {"failed command", "properties", R"({"mError":-404})", -404, Problem::None},
      {"error as digits", "properties", R"({"mError":"-404"})", -404, Problem::None},
      {"error as words", "properties", R"({"mError":"server busy"})", kNoError, Problem::ErrorNotNumber},
      {"error as a fraction", "properties", R"({"mError":-4.5})", kNoError, Problem::ErrorNotNumber},
      {"error past 32 bits", "properties", R"({"mError":99999999999})", kNoError, Problem::ErrorNotNumber},
      {"error as null", "properties", R"({"mError":null})", kNoError, Problem::ErrorNotNumber},
      {"a page", "properties", "  <!DOCTYPE html><html><body>502</body></html>", kNoError, Problem::Page},
      {"cut-off body", "properties", R"({"mGameVersion":"2.1)", kNoError, Problem::NotJson},
      {"not an object", "properties", "[1,2,3]", kNoError, Problem::NotJson},
      {"over the bound", "properties", big, kNoError, Problem::TooLarge},
      {"hotter page", "hotter", "<html>oops</html>", kNoError, Problem::Page},
      {"hotter with error", "hotter", R"({"mError":-404,"mGameVersion":"3.0.0"})", -404, Problem::None},
  };
  for (const Case& c : cases) {
    LogCapture log;
    auto d = VYQNetData::Create(c.command);
    d->RequestConnectType = ERequestConnectType::RCT_Http;
    handler->ExecuteCommand(d, c.reply);
    const VYQCommandHandler::ReplyCheck& check = handler->LastCheck();
    EXPECT_EQ(check.error.value_or(kNoError), c.error) << c.what;
    EXPECT_EQ(check.problem, c.problem) << c.what;
    EXPECT_EQ(log.Contains("VYQCommandHandler: the reply to '" + std::string(c.command) + "'"), c.problem != Problem::None)
        << c.what;

    if (std::string(c.command) == "hotter" && c.problem == Problem::None) {
      auto info = d->ResponseData.Shared<BuildInfo>();
      ASSERT_TRUE(info) << c.what;
      EXPECT_EQ(info->GameVersion(), "3.0.0") << "an error reply is stored like any other";
      continue;
    }
    const std::string* stored = d->ResponseData.Get<std::string>();
    ASSERT_TRUE(stored) << c.what << ": the text is stored";
    if (c.problem == Problem::TooLarge) {
      EXPECT_EQ(stored->size(), VYQCommandHandler::kMaxReplyBytes) << c.what;
      EXPECT_EQ(*stored, c.reply.substr(0, VYQCommandHandler::kMaxReplyBytes)) << c.what;
    } else {
      EXPECT_EQ(*stored, c.reply) << c.what;
    }
  }

  // The bound never cuts inside a character: a reply of two-byte letters keeps whole ones.
  std::string letters;
  while (letters.size() <= VYQCommandHandler::kMaxReplyBytes) letters += "\xC3\xA9";
  auto d = VYQNetData::Create("properties");
  handler->ExecuteCommand(d, "x" + letters);
  const std::string* stored = d->ResponseData.Get<std::string>();
  ASSERT_TRUE(stored);
  EXPECT_LE(stored->size(), VYQCommandHandler::kMaxReplyBytes);
  EXPECT_EQ((stored->size() - 1) % 2, 0u) << "ends on a whole letter";

  // Web-socket replies are read but not stored.
  auto ws = VYQNetData::Create("ws");
  ws->RequestConnectType = ERequestConnectType::RCT_WSocket;
  handler->ExecuteCommand(ws, R"({"mError":-404})");
  EXPECT_EQ(handler->LastCheck().error.value_or(kNoError), -404);
  EXPECT_FALSE(ws->ResponseData.HasValue());
}

}  // namespace
}  // namespace gametest
