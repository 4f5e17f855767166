#include <gtest/gtest.h>

// Every test binary starts here; shared fixtures (the test databases, the FTP
// and SFTP servers) are created on first use and torn down at exit.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
