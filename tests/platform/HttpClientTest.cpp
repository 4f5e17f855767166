/*
 * Exercises net::HttpClient against a LocalHttpsServer whose certificate the client checks with
 * the CA file given in its options. Get returns a 404 as a status, while GetToFile throws on it,
 * and a progress callback can abort a download. A certificate from another CA is refused with
 * NetError before the server records any request. File and ftp URLs are refused as well.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include "tests/support/LocalHttpsServer.h"

namespace {

using testing_support::LocalHttpsServer;

TEST(HttpClientTest, GetAndPostAgainstTheRunsCa) {
  LocalHttpsServer server;
  server.SetAnswers(R"({"Eco": "hola"})");
  net::HttpClient client(
      {.connectTimeoutMs = 5000, .totalTimeoutMs = 10000, .caFile = server.CaFile()});
  net::HttpResponse probe = client.Get(server.Url("/datasnap/rest/TNIBO/IsAlive"));
  EXPECT_EQ(probe.status, 200);
  EXPECT_EQ(probe.body, "alive");
  EXPECT_EQ(client.Get(server.Url("/files/falta")).status, 404);
  net::HttpResponse eco = client.Post(server.Url("/datasnap/rest/TNIBO/Eco"), R"(["á"])");
  EXPECT_EQ(eco.status, 200);
  EXPECT_EQ(eco.body, R"({"result": ["hola"]})");
  // Requests are listed in arrival order, so the third is the POST, and its body arrives exactly
  // as sent, 'á' included.
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].body, R"(["á"])");
  // The same name through its address: 127.0.0.1 is in the certificate too.
  EXPECT_EQ(client.Get("https://127.0.0.1:" + std::to_string(server.Port()) + "/files/x").status,
            404);
}

TEST(HttpClientTest, RefusesWhatCannotBeChecked) {
  LocalHttpsServer other({.otherCa = true});
  net::HttpClient client(
      {.connectTimeoutMs = 5000, .totalTimeoutMs = 10000, .caFile = other.CaFile()});
  EXPECT_THROW(client.Get(other.Url("/datasnap/rest/TNIBO/IsAlive")), net::NetError);
  EXPECT_THROW(client.Open(other.Url("/")), net::NetError);
  // The server saw nothing, so the certificate was refused before any HTTP request was sent.
  EXPECT_TRUE(other.Requests().empty());
  EXPECT_THROW(client.Get("file:///etc/hostname"), net::NetError);
  EXPECT_THROW(client.Get("ftp://127.0.0.1/x"), net::NetError);
}

TEST(HttpClientTest, ProgressHookAbortsAndFileDownload) {
  LocalHttpsServer server;
  server.PutFile("grande.bin", std::string(100000, 'x'));
  testing_support::TempFolder local;
  net::HttpClient client(
      {.connectTimeoutMs = 5000, .totalTimeoutMs = 20000, .caFile = server.CaFile()});
  client.GetToFile(server.Url("/files/grande.bin"), local.Path() + "/a.bin");
  EXPECT_EQ(testing_support::ReadFile(local.Path() + "/a.bin").size(), 100000u);
  EXPECT_THROW(client.GetToFile(server.Url("/files/falta.bin"), local.Path() + "/b.bin"),
               net::NetError);
  // The hook gets the bytes received so far. Once 10000 bytes have arrived it returns false, which
  // makes the download throw HttpAborted.
  client.SetProgress([](int64_t now, int64_t) { return now < 10000; });
  EXPECT_THROW(client.GetToFile(server.Url("/slow/grande.bin"), local.Path() + "/c.bin"),
               net::HttpAborted);
}

}  // namespace
