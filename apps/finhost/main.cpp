// finhost: the console host that opens the finance module's windows on an
// embedded database. The windows are not in this build yet, so the demo only
// says so.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "demo") == 0) {
    std::puts(
        "finhost: no window is built yet; the demo will walk a supplier settlement once one is.");
    return 0;
  }
  std::fprintf(stderr, "usage: finhost demo\n");
  return 2;
}
