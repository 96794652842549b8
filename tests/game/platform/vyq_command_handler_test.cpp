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

using ReplyProblemKind = VYQCommandHandler::ReplyProblem;
constexpr int kNoReplyError = 1 << 30;

struct CommandHandlerReplies : TablesFixture {};

TEST_F(CommandHandlerReplies, EveryReplyIsReadWithABoundAndMErrorAsAnInteger) {
  VYQCommandHandler* handler = VYQCommandHandler::Instance();
  const std::string big = "{\"a\":\"" + std::string(VYQCommandHandler::kMaxReplyBytes, 'x') + "\"}";
  struct Case {
    const char* what;
    const char* command;
    std::string reply;
    int error;  // kNoReplyError: none read
    ReplyProblemKind problem;
  };
  const Case cases[] = {
      {"plain data", "properties", R"({"a":1})", kNoReplyError, ReplyProblemKind::None},
      {"empty", "properties", "", kNoReplyError, ReplyProblemKind::None},
      {"failed command", "properties", R"({"mError":-404})", -404, ReplyProblemKind::None},
      {"error as digits", "properties", R"({"mError":"-404"})", -404, ReplyProblemKind::None},
      {"error as words", "properties", R"({"mError":"server busy"})", kNoReplyError, ReplyProblemKind::ErrorNotNumber},
      {"error as a fraction", "properties", R"({"mError":-4.5})", kNoReplyError, ReplyProblemKind::ErrorNotNumber},
      {"error past 32 bits", "properties", R"({"mError":99999999999})", kNoReplyError, ReplyProblemKind::ErrorNotNumber},
      {"error as null", "properties", R"({"mError":null})", kNoReplyError, ReplyProblemKind::ErrorNotNumber},
      {"a page", "properties", "  <!DOCTYPE html><html><body>502</body></html>", kNoReplyError, ReplyProblemKind::Page},
      {"cut-off body", "properties", R"({"mGameVersion":"2.1)", kNoReplyError, ReplyProblemKind::NotJson},
      {"not an object", "properties", "[1,2,3]", kNoReplyError, ReplyProblemKind::NotJson},
      {"over the bound", "properties", big, kNoReplyError, ReplyProblemKind::TooLarge},
      {"hotter page", "hotter", "<html>oops</html>", kNoReplyError, ReplyProblemKind::Page},
      {"hotter with error", "hotter", R"({"mError":-404,"mGameVersion":"3.0.0"})", -404, ReplyProblemKind::None},
  };
  for (const Case& c : cases) {
    LogCapture log;
    auto d = VYQNetData::Create(c.command);
    d->RequestConnectType = ERequestConnectType::RCT_Http;
    handler->ExecuteCommand(d, c.reply);
    const VYQCommandHandler::ReplyCheck& check = handler->LastCheck();
    EXPECT_EQ(check.error.value_or(kNoReplyError), c.error) << c.what;
    EXPECT_EQ(check.problem, c.problem) << c.what;
    EXPECT_EQ(log.Contains("VYQCommandHandler: the reply to '" + std::string(c.command) + "'"), c.problem != ReplyProblemKind::None)
        << c.what;

    if (std::string(c.command) == "hotter" && c.problem == ReplyProblemKind::None) {
      auto info = d->ResponseData.Shared<BuildInfo>();
      ASSERT_TRUE(info) << c.what;
      EXPECT_EQ(info->GameVersion(), "3.0.0") << "an error reply is stored like any other";
      continue;
    }
    const std::string* stored = d->ResponseData.Get<std::string>();
    ASSERT_TRUE(stored) << c.what << ": the text is stored";
    if (c.problem == ReplyProblemKind::TooLarge) {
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
  EXPECT_EQ(handler->LastCheck().error.value_or(kNoReplyError), -404);
  EXPECT_FALSE(ws->ResponseData.HasValue());
}

}  // namespace
}  // namespace gametest
