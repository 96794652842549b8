// The server command protocol end to end: records go through the command queue and the net
// service over real HTTP to the development server's protocol handlers on 127.0.0.1, and come
// back through the pump to their callbacks. The wire form is checked against Python's standard
// library as an independent decoder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/dev_server.h"
#include "devserver/game_protocol.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/event/event_component.h"
#include "framework/webrequest/web_request_component.h"
#include "platform/net/vyq_command_handler.h"
#include "startup/net/vyq_command_service.h"
#include "startup/net/vyq_net_data.h"
#include "startup/net/vyq_net_service.h"
#include "startup/net/vyq_server_records.h"
#include "core/entry/vyq_notification.h"
#include "core/text/vyq_string_codec.h"
#include "startup/procedure/vyq_loading_layer.h"
#include "startup/version/vyq_build_info.h"
#include "tests/game/support/net_protocol_fixture.h"

namespace gametest {
namespace {

// The fixed system path wins when it exists; otherwise the bare name leaves the lookup to the
// shell's PATH.
std::string Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }
bool HavePython() {
  // The probe imports the same modules the decoder script needs, so a stripped-down interpreter
  // counts as no Python. The static runs the shell once per process, and later calls reuse the
  // answer.
  static const bool have = std::system((Python() + " -c 'import gzip, base64, urllib.parse' >/dev/null 2>&1").c_str()) == 0;
  return have;
}

// Python reads a form body as the server would: percent-decoding, Base64, gzip. It prints the
// header's time bytes in hex, a line break, and the envelope.
std::string PythonDecodeBody(const std::string& body) {
  // The counter gives each call its own .in, .py and .out files, so a second decode in the same
  // run can't read the output of the first.
  static int n = 0;
  const std::string base = TmpDir() + "/netpy" + std::to_string(++n);
  // Both std::ofstream objects are temporaries that die at the end of their statement, which
  // flushes and closes the files before the command below opens them.
  std::ofstream(base + ".in", std::ios::binary) << body;
  // The whole body is unquoted before the field name is checked, because the client
  // percent-encodes the "=" after requestMsg as well. validate=True makes Python reject characters
  // outside the Base64 alphabet instead of skipping them. A failed assert or decode ends the
  // script with a non-zero exit, which the caller sees as "python failed".
  std::ofstream(base + ".py") << "import sys, gzip, base64, urllib.parse\n"
                                 "raw = open(sys.argv[1], 'rb').read()\n"
                                 "form = urllib.parse.unquote_to_bytes(raw)\n"
                                 "assert form.startswith(b'requestMsg=')\n"
                                 "m = base64.b64decode(form[len(b'requestMsg='):], validate=True)\n"
                                 "open(sys.argv[2], 'wb').write(m[4:8].hex().encode() + b'\\n' + gzip.decompress(m))\n";
  const std::string cmd = Python() + " " + base + ".py " + base + ".in " + base + ".out";
  if (std::system(cmd.c_str()) != 0) return "python failed";
  std::ifstream in(base + ".out", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- the envelope ----

TEST_F(NetProtocol, EnvelopeOnTheWireDecodedByPython) {
  auto o = std::make_shared<Outcome>();
  // The name holds a three-byte UTF-8 character and a pair of quotes, so the expected envelope
  // below shows both rules at once: the character stays as raw bytes, the quotes are escaped.
  nlohmann::ordered_json payload = {{"lv", 3}, {"name", "\xE9\x87\x91 \"q\""}};
  auto first = Send("echo", o, payload);
  auto o2 = std::make_shared<Outcome>();
  auto second = Send("echo", o2);
  EXPECT_EQ(second->Index, first->Index + 1) << "a sequence number, whatever the clock says";
  ASSERT_TRUE(RunUntil([&] { return o->calls > 0 && o2->calls > 0; }));
  EXPECT_EQ(o->status, CALL_SUCCESS);
  EXPECT_EQ(o2->status, CALL_SUCCESS);

  auto got = protocol->Received();
  ASSERT_EQ(got.size(), 2u);
  // The two requests may reach the server in either order. Only the second was sent without a
  // payload, so an empty mData identifies it, and the swap puts the request with the payload at
  // index 0 for the checks below.
  if (got[0].envelope.find("\"mData\":{}") != std::string::npos) std::swap(got[0], got[1]);
  EXPECT_NE(got[1].envelope.find("\"mTimestamp\":\"" + std::to_string(second->Index) + "\""), std::string::npos);
  EXPECT_EQ(got[0].libEncoding, "libTarnikZip");
  // rfind with position 0 is a starts-with test. The separator arrives as "%3d", with a lower-case
  // hex digit.
  EXPECT_EQ(got[0].body.rfind("requestMsg%3d", 0), 0u) << got[0].body.substr(0, 20);
  EXPECT_EQ(got[0].body.find_first_of("+/="), std::string::npos) << "the Base64 text is percent-encoded";
  // The envelope is compared byte for byte, so key order, the lack of spaces and the types are all
  // part of the contract: mTimestamp carries the record's index as text, while mGameId is a bare
  // number.
  const std::string expected =
      "{\"mCommand\":\"echo\",\"mTimestamp\":\"" + std::to_string(first->Index) +
      "\",\"mChannelId\":\"default\",\"mData\":{\"lv\":3,\"name\":\"\xE9\x87\x91 \\\"q\\\"\"},\"mDeviceId\":\"" +
      config->DeviceUniqueIdentifier() + "\",\"mPlayerId\":\"\",\"mAreaId\":\"0\",\"mVersion\":\"1.0.0\",\"mGameId\":1}";
  EXPECT_EQ(got[0].envelope, expected);
  EXPECT_FALSE(config->DeviceUniqueIdentifier().empty());
  // The echo's reply data is the request's own, as the handler stored it.
  ASSERT_TRUE(o->value.Get<std::string>());
  EXPECT_EQ(*o->value.Get<std::string>(), payload.dump());

  // GTEST_SKIP leaves the test at this point, so the checks that need no Python stand above it and
  // run on every machine.
  if (!HavePython()) GTEST_SKIP() << "python3 not available";
  EXPECT_EQ(PythonDecodeBody(got[0].body), "19860220\n" + expected);
}

TEST_F(NetProtocol, PayloadIsAlwaysOneJsonValue) {
  struct Case {
    const char* what;
    NetValue data;
    bool isToJson;
    int gameId;
    std::string mData;
    int mGameId;
  };
  // With isToJson off, a text that is already JSON goes in as it is, and other text becomes one
  // quoted string. The "plain text" case carries quotes and commas that would close mData and add
  // keys of their own if they were pasted in unescaped. A GameId of 0 on the record comes out as
  // 1, while 7 stays 7.
  const Case cases[] = {
      {"no data", {}, true, 0, "{}", 1},
      {"a record by field name", std::make_shared<UploadScoreData>(120, 3, 1), true, 0,
       "{\"mScore\":120,\"mCrossId\":3,\"mType\":1}", 1},
      {"a JSON text as text", std::string("{\"a\":[1,2]}"), false, 7, "{\"a\":[1,2]}", 7},
      {"plain text as text", std::string("a\",\"mGameId\":99,\"x\":\"y"), false, 0,
       "\"a\\\",\\\"mGameId\\\":99,\\\"x\\\":\\\"y\"", 1},
      {"a number as text", 42, false, 0, "42", 1},
      {"a text as JSON", std::string("hi"), true, 0, "\"hi\"", 1},
  };
  for (const Case& c : cases) {
    auto d = VYQNetData::Create("echo", c.data, {}, false, true, c.isToJson);
    d->GameId = c.gameId;
    const std::string text = d->Serialize();
    // With exceptions turned off, a text that doesn't parse yields a discarded value, for which
    // is_object() is false. The assertion then prints the offending text instead of the test
    // ending in a throw.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    ASSERT_TRUE(j.is_object()) << c.what << ": " << text;
    // ordered_json keeps the keys in the order of the text, so this list checks order as well as
    // presence. A payload that broke out of its string would show up here as an extra key such as
    // "x".
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mCommand", "mTimestamp", "mChannelId", "mData", "mDeviceId", "mPlayerId",
                                              "mAreaId", "mVersion", "mGameId"}))
        << c.what;
    // The neighbouring keys are part of the searched text, so mData must match from its first to
    // its last character; a longer value that merely contains the expected one doesn't pass.
    EXPECT_NE(text.find(",\"mData\":" + c.mData + ",\"mDeviceId\""), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(j["mGameId"], c.mGameId) << c.what;
  }
  // A queued record serialises to nothing; a fixed text is returned unchanged; an outside record
  // is its payload alone.
  auto queued = VYQNetData::Create("echo", {}, {}, true);
  EXPECT_EQ(queued->Serialize(), "");
  auto fixed = VYQNetData::Create("echo");
  fixed->SerializedStr = "as is";
  fixed->Time = 5;
  EXPECT_EQ(fixed->Serialize(), "as is");
  EXPECT_EQ(fixed->Time, 5) << "a fixed text does not touch the time";
  auto outside = VYQNetData::Create("CheckConnectService");
  outside->ThirdPartyUrl = true;
  EXPECT_EQ(outside->Serialize(), "{}");
  // The tag repeats the command and index and, for a record with ThirdPartyUrl set, adds that flag
  // as the text "True". The comparison is exact, down to the space after the last comma.
  EXPECT_EQ(VYQNetService::RequestTag(*outside),
            "{\"mCommand\":\"CheckConnectService\",\"mTimestamp\":\"" + std::to_string(outside->Index) +
                "\",\"lib-encoding\":\"libTarnikZip\", \"ThirdPartyUrl\":\"True\"}");
}

// ---- replies ----

TEST_F(NetProtocol, EveryReplyEndsItsCommandOnce) {
  struct Case {
    const char* command;
    int status;          // HTTP status of the answer
    std::string body;    // "%s" stands for the record's index
    bool encode;         // sent as Base64(gzip(body))
    int callStatus;      // CALL_SUCCESS / CALL_FALIED
    int errorCode;
    std::string stored;  // ResponseData text on success
  };
  // The pieces are joined with +, not formatted, so the "%s" stays in the text until the record
  // exists and its index is known.
  auto wrapped = [](const char* cmd, const char* data) {
    return std::string("{\"responseMsg\":{\"mCommand\":\"") + cmd + "\",\"mTimestamp\":\"%s\",\"mData\":" + data + "}}";
  };
  // A reply that can't be used ends in -404, while a readable non-zero mError keeps its own
  // number, such as 7. "bare" has no responseMsg wrapper but holds that word inside its data, so a
  // plain text search for it would mislead. "bigerr" sends 4294967296, which is 2 to the power of
  // 32: cut to 32 bits it would become 0 and pass for success.
  const std::vector<Case> cases = {
      {"ok", 200, wrapped("ok", "{\"mValue\":5,\"mError\":0}"), true, CALL_SUCCESS, 0, "{\"mValue\":5,\"mError\":0}"},
      {"err", 200, wrapped("err", "{\"mError\":7}"), true, CALL_FALIED, 7, ""},
      {"http", 500, "oops", false, CALL_FALIED, -404, ""},
      {"bare", 200, "{\"mCommand\":\"bare\",\"mTimestamp\":\"%s\",\"mData\":{\"k\":\"responseMsg\"}}", true,
       CALL_SUCCESS, 0, "{\"k\":\"responseMsg\"}"},
      {"garbage", 200, "<html>502 Bad Gateway</html>", false, CALL_FALIED, -404, ""},
      {"notjson", 200, "mData=1", true, CALL_FALIED, -404, ""},
      {"array", 200, "{\"responseMsg\":[{\"mCommand\":\"array\",\"mTimestamp\":\"%s\"}]}", true, CALL_FALIED,
       -404, ""},
      {"nodata", 200, "{\"responseMsg\":{\"mCommand\":\"nodata\",\"mTimestamp\":\"%s\"}}", true, CALL_FALIED,
       -404, ""},
      {"texterr", 200, wrapped("texterr", "{\"mError\":\"many\"}"), true, CALL_FALIED, -404, ""},
      {"bigerr", 200, wrapped("bigerr", "{\"mError\":4294967296}"), true, CALL_FALIED, -404, ""},
  };
  std::vector<std::shared_ptr<Outcome>> outcomes;
  std::vector<std::shared_ptr<VYQNetData>> records;
  for (const Case& c : cases) {
    auto o = std::make_shared<Outcome>();
    auto d = VYQNetData::Create(c.command, {}, Recorder(o));
    d->UrlStr = server->BaseUrl();
    std::string body = c.body;
    // Each pass replaces one placeholder. The index is only a number, so it can't bring in a new
    // "%s", and the loop ends.
    for (size_t p; (p = body.find("%s")) != std::string::npos;) body.replace(p, 2, std::to_string(d->Index));
    // The answer is registered before the command is added, so the server knows the route by the
    // time the request can arrive.
    Answer(c.command, c.status, c.encode ? dev::EncodeReply(body) : body);
    VYQCommandService::Instance()->AddCommand(d);
    outcomes.push_back(o);
    records.push_back(d);
  }
  ASSERT_TRUE(RunUntil([&] {
    for (auto& o : outcomes)
      if (o->calls == 0) return false;
    return true;
  })) << "every command ends well before the 30 s time-out";
  // These extra frames give a wrongly repeated callback time to arrive; without them the check for
  // exactly one call could pass too early.
  Frames(5);
  int failures = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(outcomes[i]->calls, 1) << c.command;
    EXPECT_EQ(outcomes[i]->status, c.callStatus) << c.command;
    EXPECT_EQ(records[i]->ErrorCode, c.errorCode) << c.command;
    if (c.callStatus == CALL_SUCCESS) {
      ASSERT_TRUE(outcomes[i]->value.Get<std::string>()) << c.command;
      EXPECT_EQ(*outcomes[i]->value.Get<std::string>(), c.stored) << c.command;
    } else {
      // Failures are counted from the table and compared with the spy's total after the loop:
      // eight of the ten cases fail, so eight errors must have been reported, one for each failed
      // command.
      ++failures;
      // Pointer equality is meant here: the callback gets the very record that was added, so it
      // can read ErrorCode from it.
      EXPECT_EQ(outcomes[i]->value.Shared<VYQNetData>(), records[i]) << c.command << ": a failure hands over the record";
    }
  }
  EXPECT_EQ(spy.errors, failures);
  EXPECT_EQ(VYQCommandService::Instance()->PendingCount(), 0);
}

TEST_F(NetProtocol, NoReplyFailsByTimeOutOneOverdueRecordPerPump) {
  // An empty answer is no reply: the record waits for the sweep.
  VYQGameEntryBase::WebRequest()->set_timeout(0.4f);
  Answer("silent", 200, "");
  auto o = std::make_shared<Outcome>();
  auto start = std::chrono::steady_clock::now();
  Send("silent", o);
  ASSERT_TRUE(RunUntil([&] { return o->calls > 0; }));
  // Only the lower bound is checked. It shows that the 0.4 s limit ended the command and not the
  // empty answer itself, while a slow machine may take longer without failing the test.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  EXPECT_EQ(o->status, CALL_FALIED);
  EXPECT_EQ(o->value.Shared<VYQNetData>()->ErrorCode, -404);
  EXPECT_EQ(protocol->Received().size(), 0u) << "the test handler answered, not the protocol";

  // Three overdue at once (one never times out): one per pump, in the order they came.
  auto* queue = VYQCommandService::Instance();
  // The second half starts from an empty queue, so the order of failures and the final count
  // depend only on the three records below.
  queue->ResetForTests();
  std::vector<std::string> failed;
  auto note = [&](const std::string& name) {
    // The name is captured by value because the callback outlives the call that made it; the list
    // is captured by reference and lives until the test ends. Each entry reads "name:status", such
    // as "a:2".
    return [&failed, name](CallBackStatus s, const NetValue&) { failed.push_back(name + ":" + std::to_string(s)); };
  };
  auto forever = VYQNetData::Create("late", {}, note("forever"));
  auto a = VYQNetData::Create("late", {}, note("a"));
  auto b = VYQNetData::Create("late", {}, note("b"));
  // This record is registered first and is just as old as the others, so a sweep that ignored
  // RS_NONE would fail it before "a".
  forever->RequestStatus = ERequestStatus::RS_NONE;
  for (auto& d : {forever, a, b}) {
    ASSERT_TRUE(queue->CheckCommand(d));  // registered, not sent
    // Moving Time back a minute makes the records overdue at once, without a real wait.
    d->Time = VYQNetData::NowMs() - 60000;
  }
  queue->ExecuteCommand();
  EXPECT_EQ(failed, (std::vector<std::string>{"a:2"}));
  queue->ExecuteCommand();
  EXPECT_EQ(failed, (std::vector<std::string>{"a:2", "b:2"}));
  queue->ExecuteCommand();
  EXPECT_EQ(failed.size(), 2u);
  EXPECT_EQ(queue->PendingCount(), 1) << "the RS_NONE record never times out";
}

// ---- the duplicate rule ----

TEST_F(NetProtocol, DuplicateWithinFiveSecondsIsRefusedAndTheFirstReplyStillComes) {
  auto* queue = VYQCommandService::Instance();
  // "time" has one key whatever its index, so its reply carries no index.
  Answer("time", 200, dev::EncodeReply("{\"responseMsg\":{\"mCommand\":\"time\",\"mData\":{}}}"));
  auto o1 = std::make_shared<Outcome>(), o2 = std::make_shared<Outcome>();
  auto first = Send("time", o1);
  EXPECT_EQ(VYQCommandService::GetKey(*first), "time");
  // The second record has the same command and so the same key as the first, which is still
  // pending. It differs in its callback and in being synchronous, and the checks below use both
  // differences.
  auto second = VYQNetData::Create("time", {}, Recorder(o2), false, /*asyn*/ false);
  second->UrlStr = server->BaseUrl();
  queue->AddCommand(second);
  EXPECT_EQ(queue->Pending("time"), first);
  EXPECT_FALSE(first->Asyn) << "a refused synchronous record makes the pending one synchronous";
  ASSERT_TRUE(RunUntil([&] { return o1->calls > 0; }));
  // Ten more frames leave room for a late second request or callback, so the zero and the one
  // below mean that nothing more came.
  Frames(10);
  EXPECT_EQ(o1->status, CALL_SUCCESS);
  EXPECT_EQ(o2->calls, 0) << "the refused record does nothing";
  EXPECT_EQ(server->RequestCount("/time.action"), 1);
  ASSERT_TRUE(o1->value.Get<std::string>());
  EXPECT_EQ(*o1->value.Get<std::string>(), "{}") << "the game's handler keeps the data text, not a time value";

  // The same record again: refused within 5 s of its last serialisation, later it replaces its
  // own entry and goes out again.
  auto o3 = std::make_shared<Outcome>();
  auto again = VYQNetData::Create("echo", {}, Recorder(o3));
  again->UrlStr = server->BaseUrl();
  Answer("echo", 200, "");  // never answered, so it stays pending
  queue->AddCommand(again);
  ASSERT_TRUE(RunUntil([&] { return server->RequestCount("/echo.action") == 1; }));
  queue->AddCommand(again);
  Frames(5);
  EXPECT_EQ(server->RequestCount("/echo.action"), 1);
  // Shifting the record's own time by 6000 ms stands in for the wait: the next add sees at least 6
  // s since the last send, which is past the 5 s limit.
  again->Time -= 6000;
  queue->AddCommand(again);
  ASSERT_TRUE(RunUntil([&] { return server->RequestCount("/echo.action") == 2; }));
  // The count stays at 1 because the resent record took the place of its own entry. That same
  // entry accounts for the 1 expected after the two refused records below.
  EXPECT_EQ(queue->PendingCount(), 1);

  // Records that never enter: a queued one, and a socket one with no transport.
  auto o4 = std::make_shared<Outcome>();
  auto queued = VYQNetData::Create("echo", {}, Recorder(o4), /*queue*/ true);
  auto socket = VYQNetData::Create("echo", {}, Recorder(o4));
  socket->RequestConnectType = ERequestConnectType::RCT_WSocket;
  queue->AddCommand(queued);
  queue->AddCommand(socket);
  EXPECT_EQ(queue->PendingCount(), 1);
  Frames(10);
  EXPECT_EQ(o4->calls, 0);
  EXPECT_EQ(server->RequestCount("/echo.action"), 2);
}

// ---- handlers ----

TEST_F(NetProtocol, HandlersDecodeTheirCommands) {
  // The game's handler keeps the data text; "hotter" becomes build information.
  VYQCommandHandler* game = VYQCommandHandler::Instance();
  struct Case {
    const char* command;
    ERequestConnectType type;
    std::string data;
  };
  // The "mError" case shows that this handler stores the text without judging it. "hotter" appears
  // twice, since its result depends on whether there is any data to decode.
  for (const Case& c : {Case{"properties", ERequestConnectType::RCT_Http, "{\"a\":1}"},
                        Case{"x", ERequestConnectType::RCT_Http, "{\"mError\":-404}"},
                        Case{"hotter", ERequestConnectType::RCT_Http, "{\"mGameVersion\":\"2.1.0\",\"mStronger\":1}"},
                        Case{"hotter", ERequestConnectType::RCT_Http, ""},
                        Case{"ws", ERequestConnectType::RCT_WSocket, "{\"a\":1}"}}) {
    auto d = VYQNetData::Create(c.command);
    d->RequestConnectType = c.type;
    game->ExecuteCommand(d, c.data);
    const std::string what = std::string(c.command) + " " + c.data;
    if (c.type == ERequestConnectType::RCT_WSocket) {
      // A socket record is left alone by this handler: its ResponseData stays unset, which is not
      // the same as an empty text.
      EXPECT_FALSE(d->ResponseData.HasValue()) << what;
    } else if (std::string(c.command) == "hotter" && !c.data.empty()) {
      auto info = d->ResponseData.Shared<BuildInfo>();
      ASSERT_TRUE(info) << what;
      EXPECT_EQ(info->GameVersion(), "2.1.0");
      EXPECT_EQ(info->Stronger(), 1);
    } else {
      // "hotter" with empty data ends up here too: it must hold an empty text, not a BuildInfo.
      ASSERT_TRUE(d->ResponseData.Get<std::string>()) << what;
      EXPECT_EQ(*d->ResponseData.Get<std::string>(), c.data) << what;
    }
  }

  // The framework's own decoding, by command.
  VYQCommandDelegate base;
  auto mail = VYQNetData::Create("findMail");
  base.ExecuteCommand(mail, R"({"mType":1,"mValue":[{"mId":"m1","mType":2,"mTitle":"Hi","mReceive":1}]})");
  auto mails = mail->ResponseData.Shared<VYQArray<VYQMail>>();
  ASSERT_TRUE(mails);
  ASSERT_EQ(mails->mValue.size(), 1u);
  EXPECT_EQ(mails->mType, 1);
  EXPECT_EQ(mails->mValue[0].Id(), "m1");
  EXPECT_EQ(mails->mValue[0].Title(), "Hi");
  EXPECT_EQ(mails->mValue[0].Receive(), 1);
  auto check = VYQNetData::Create("checkMail");
  base.ExecuteCommand(check, R"({"mValue":3})");
  ASSERT_TRUE(check->ResponseData.Shared<VYQIntValue>());
  EXPECT_EQ(check->ResponseData.Shared<VYQIntValue>()->Value(), 3);
  auto time = VYQNetData::Create("time");
  base.ExecuteCommand(time, R"({"mValue":"2026-12-30 10:00:00"})");
  ASSERT_TRUE(time->ResponseData.Shared<VYQStringValue>());
  EXPECT_EQ(time->ResponseData.Shared<VYQStringValue>()->Value(), "2026-12-30 10:00:00");
  auto dict = VYQNetData::Create("findDictionaryApi");
  base.ExecuteCommand(dict, R"({"mValue":[{"mKey":"k","mValue":"v"}]})");
  ASSERT_TRUE(dict->ResponseData.Shared<VYQArray<VYQDictionary>>());
  EXPECT_EQ(dict->ResponseData.Shared<VYQArray<VYQDictionary>>()->mValue.at(0).mValue, "v");
  auto other = VYQNetData::Create("unknown");
  base.ExecuteCommand(other, R"({"mValue":1})");
  auto bad = VYQNetData::Create("findNotice");
  base.ExecuteCommand(bad, "not json");
  EXPECT_FALSE(other->ResponseData.HasValue());
  EXPECT_FALSE(bad->ResponseData.HasValue());
}

TEST_F(NetProtocol, ReplyLookupTakesAnyText) {
  // The lookup is the decoder of every reply text; nothing may throw or match by accident.
  auto* queue = VYQCommandService::Instance();
  auto d = VYQNetData::Create("c");
  // CheckCommand registers the record without sending it, so the lookup has one real candidate
  // that a wrong text could match by accident.
  ASSERT_TRUE(queue->CheckCommand(d));
  const std::string stamp = std::to_string(d->Index);
  // Two of these texts name the right command "c" and must still miss: one has no mTimestamp and
  // the other has "0" instead of the record's index. The last begins with bytes that aren't valid
  // UTF-8.
  for (const std::string& text :
       {std::string(""), std::string("{"), std::string("[]"), std::string("null"), std::string("{\"responseMsg\":1}"),
        std::string("{\"responseMsg\":{\"mCommand\":null}}"), std::string("{\"responseMsg\":{\"mCommand\":\"c\"}}"),
        std::string("{\"responseMsg\":{\"mCommand\":\"c\",\"mTimestamp\":\"0\",\"mData\":{}}}"),
        std::string("\xff\xfe{\"responseMsg\"")}) {
    EXPECT_EQ(queue->GetNetDateFromList(text), nullptr) << text;
    // A top-level "[]" isn't an array reply; only an array under responseMsg counts, as the check
    // after the loop shows.
    EXPECT_FALSE(VYQCommandService::CheckIsArray(text)) << text;
  }
  EXPECT_TRUE(VYQCommandService::CheckIsArray("{\"responseMsg\":[]}"));
  // Finding the record also writes to it: the reply's mError is stored in ErrorCode. The text "12"
  // becomes 12, whereas a text without a number, such as "many" in the reply test, makes the
  // command fail.
  auto found = queue->GetNetDateFromList("{\"responseMsg\":{\"mCommand\":\"c\",\"mTimestamp\":\"" + stamp +
                                         "\",\"mData\":{\"mError\":\"12\"}}}");
  ASSERT_EQ(found, d);
  EXPECT_EQ(d->ErrorCode, 12) << "an error number may come as text";
}

// ---- start-up: "properties" after the loading layer hides ----

TEST_F(NetProtocol, LoadingDoneSendsPropertiesToTheCommonServer) {
  // A second server with its own protocol handlers lets the two request counts show which address
  // a command was sent to.
  dev::DevServer testServer({"", 0, "/"});
  auto testProtocol = dev::InstallGameProtocol(testServer);
  ASSERT_TRUE(testServer.Start());
  config->NetConfigs()["CommonUrl"] = server->BaseUrl();
  config->NetConfigs()["CommoTestUrl"] = testServer.BaseUrl();
  // A fixed step of 0.1 s per frame makes the layer's progress depend on the number of frames and
  // not on the clock.
  VYQLoadingLayer::FrameDelta = [] { return 0.1f; };
  VYQCommandHandler::InstallLoadingHook();
  // The slider and text objects are in place before the layer component is added, so the layer can
  // find them whenever it looks.
  auto* go = eng::GameObject::Create("VYQLoadingLayer");
  auto* bar = eng::GameObject::Create("LoadSlider", go->transform());
  eng::GameObject::Create("Slider", bar->transform())->AddComponent<eng::Image>();
  eng::GameObject::Create("ProgressTxt", bar->transform())->AddComponent<eng::Text>();
  auto* layer = go->AddComponent<VYQLoadingLayer>();
  Frames(1);

  VYQGameEntryBase::Event()->FireNow(this, UpdateResourceEventArgs::Create(UpdateResourceEventType::LoadingDone, {}));
  // Two frames after LoadingDone the layer is still visible and nothing has been sent. This ties
  // the request to the layer's hiding and not to the event.
  Frames(2);
  EXPECT_TRUE(layer->gameObject()->activeSelf());
  EXPECT_EQ(protocol->Count("properties"), 0);
  ASSERT_TRUE(RunUntil([&] { return protocol->Count("properties") == 1; }));
  EXPECT_FALSE(layer->gameObject()->activeSelf());
  auto got = protocol->Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].envelope.find("\"mData\":{}"), std::string::npos);
  RunUntil([&] { return VYQCommandService::Instance()->PendingCount() == 0; });
  EXPECT_EQ(VYQCommandService::Instance()->PendingCount(), 0) << "its reply ended it";

  // With the test-URL switch on it goes to the test server.
  config->IsDebugTestUrl = true;
  // The request is made directly here, since the layer is already hidden. The main server's count
  // must stay at 1 while the test server's goes up.
  VYQCommandHandler::RequestProperties();
  ASSERT_TRUE(RunUntil([&] { return testProtocol->Count("properties") == 1; }));
  EXPECT_EQ(protocol->Count("properties"), 1);
  config->IsDebugTestUrl = false;
  // Both hooks are static and would outlive this test, so they are cleared for the tests that run
  // after it.
  VYQLoadingLayer::FrameDelta = nullptr;
  VYQLoadingLayer::RequestProperties = nullptr;
}

TEST_F(NetProtocol, CommandWithoutAServerAddressFailsWithoutTraffic) {
  auto o = std::make_shared<Outcome>();
  auto d = VYQNetData::Create("properties", {}, Recorder(o));
  VYQCommandService::Instance()->AddCommand(d);  // no UrlStr and no server address
  // The short limit matters: the failure has to come from the missing address, not from waiting
  // out the reply time-out.
  ASSERT_TRUE(RunUntil([&] { return o->calls > 0; }, 2.0));
  EXPECT_EQ(o->status, CALL_FALIED);
  EXPECT_EQ(d->ErrorCode, -404);
  EXPECT_EQ(VYQGameEntryBase::WebRequest()->pendingCount(), 0);
}

// ---- the development server's side ----

TEST_F(NetProtocol, DevServerRefusesWhatBreaksTheProtocol) {
  fw::WebRequestComponent* web = VYQGameEntryBase::WebRequest();
  const std::string good = "requestMsg=" + VYQStringUtils::CompressString("{\"mCommand\":\"echo\",\"mTimestamp\":\"1\"}");
  const std::string tag = "{\"lib-encoding\":\"libTarnikZip\"}";
  struct Case {
    const char* what;
    std::string command;
    std::string body;
    std::string userData;
    int status;
  };
  // Each refused case breaks one thing and keeps the rest valid. "requestMsg=" is 11 characters
  // long, so substr(11) moves the same payload under another field name. "not gzip" is proper
  // Base64 around plain JSON. In "another command" the URL says "other" while the envelope says
  // "echo".
  const Case cases[] = {
      {"good", "echo", good, tag, 200},
      {"no header", "echo", good, "", 400},
      {"not requestMsg", "echo", "data=" + good.substr(11), tag, 400},
      {"not Base64", "echo", "requestMsg=%%%", tag, 400},
      {"not gzip", "echo", "requestMsg=" + dev::ToBase64("{\"mCommand\":\"echo\"}"), tag, 400},
      {"another command", "other", good, tag, 400},
  };
  // The list has its full size before the first request, and each callback holds its own i by
  // value, so replies may come in any order and still land in the slot of their case.
  std::vector<std::string> outcomes(std::size(cases));
  int done = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    fw::WebRequestInfo info;
    info.uri = server->BaseUrl() + cases[i].command + ".action";
    info.postData = cases[i].body;
    // Without user data the request carries no lib-encoding entry, which is what the "no header"
    // case needs.
    if (!cases[i].userData.empty()) info.userData = cases[i].userData;
    info.onSuccess = [&, i](int, const std::string&, const std::string& bytes, const fw::UserData&) {
      outcomes[i] = "200 " + bytes;
      ++done;
    };
    info.onFailure = [&, i](int, const std::string&, const std::string& error, const fw::UserData&) {
      outcomes[i] = error;
      ++done;
    };
    web->AddWebRequest(std::move(info));
  }
  ASSERT_TRUE(RunUntil([&] { return done == int(std::size(cases)); }));
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].status == 200) {
      ASSERT_EQ(outcomes[i].rfind("200 ", 0), 0u) << cases[i].what << ": " << outcomes[i];
      // The success callback put "200 " in front of the bytes, so the compressed reply starts at
      // offset 4.
      auto text = VYQStringUtils::DecompressString(outcomes[i].substr(4));
      ASSERT_TRUE(text) << cases[i].what;
      EXPECT_EQ(*text, "{\"responseMsg\":{\"mCommand\":\"echo\",\"mTimestamp\":\"1\",\"mData\":{\"mValue\":null}}}");
    } else {
      EXPECT_NE(outcomes[i].find("400"), std::string::npos) << cases[i].what << ": " << outcomes[i];
    }
  }
  // The two Base64 codecs agree on every tail length.
  for (std::string s : {"", "a", "ab", "abc", "abcd", "\xff\x00\x10"}) {
    // The padding differs with the length: "a" becomes "YQ==", "ab" becomes "YWI=" and "abc"
    // becomes "YWJj".
    EXPECT_EQ(dev::ToBase64(s), ByteText::ToBase64(s)) << s;
    EXPECT_EQ(dev::FromBase64(dev::ToBase64(s)), s);
  }
  // Padding in the middle and a length that isn't a multiple of four are both refused, not decoded
  // in part.
  EXPECT_FALSE(dev::FromBase64("ab=c"));
  EXPECT_FALSE(dev::FromBase64("abc"));
}

}  // namespace
}  // namespace gametest
