// A stand-in trainer for the tests: starts the bundled login server for a data root, prints
// the port it got ("port N") and waits to be killed.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "app/local_login_server.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 2;
  vorelin::LocalLoginServer server;
  std::string error;
  if (!server.EnsureRunning("127.0.0.1", std::stoi(argv[1]), argv[2], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("port %d\n", server.Port());
  std::fflush(stdout);
  for (;;) ::pause();
}
