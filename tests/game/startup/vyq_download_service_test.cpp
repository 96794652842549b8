// The download service: each download reports its start and its end, a file lands on the device's
// storage, and a failed download keeps its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devserver/dev_server.h"
#include "startup/net/vyq_download_service.h"
#include "tests/game/support/net_protocol_fixture.h"

namespace gametest {
namespace {

TEST_F(NetProtocol, DownloadServiceReportsEachDownload) {
  std::filesystem::path root = TmpDir() + "/download-root";
  std::filesystem::create_directories(root);
  std::ofstream(root / "file.bin") << std::string(3000, 'x');
  dev::DevServer files({root.string(), 0, "/"});
  ASSERT_TRUE(files.Start());
  auto* service = VYQDownloadService::Instance();
  std::vector<std::string> seen;
  auto record = [&](const char* name) {
    return [&seen, name](CallBackStatus s, DownloadData& d) {
      seen.push_back(std::string(name) + ":" + std::to_string(s) + ":" + std::to_string(d.CurrentLength));
    };
  };
  DownloadData* ok = service->AddDownload("Net/Dl", "ok.bin", files.BaseUrl() + "file.bin", {}, record("ok"));
  DownloadData* missing = service->AddDownload("Net/Dl", "no.bin", files.BaseUrl() + "missing.bin", {}, record("no"));
  ASSERT_TRUE(ok && missing);
  ASSERT_TRUE(RunUntil([&] {
    int ends = 0;
    for (auto& s : seen) ends += s.rfind("ok:1:", 0) == 0 || s.rfind("no:2:", 0) == 0;
    return ends == 2;
  }));
  EXPECT_NE(std::find(seen.begin(), seen.end(), "ok:1:3000"), seen.end());
  EXPECT_EQ(ok->CurrentLength, 3000);
  EXPECT_EQ(std::filesystem::file_size(ok->DownloadPath), 3000u);
  EXPECT_NE(ok->DownloadPath.find("/storage/emulated/0/Net/Dl/ok.bin"), std::string::npos) << ok->DownloadPath;
  EXPECT_EQ(service->Downloads().count(missing->SerialId), 1u) << "a failed download keeps its record";
  EXPECT_NE(std::find(seen.begin(), seen.end(), "ok:11:0"), seen.end()) << "the start comes first, with nothing on disk";
}

}  // namespace
}  // namespace gametest
