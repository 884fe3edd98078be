// Entry of the COM tests; with --load-client N it is one of the load
// clients that the Load test starts.
#include "com_clients.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    CoInitialize(nullptr);
    int result = 0;
    if (argc == 3 && std::strcmp(argv[1], "--load-client") == 0) {
        result = run_load_client(std::atoi(argv[2]));
    } else {
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    CoUninitialize();
    return result;
}
