// The training-case stream of a synchronisation: the user's cases travel as
// one zlib stream of five little-endian floats each, behind its size.
#pragma once
#include "engine/ann.h"

#define NET_WEIGHTS_BYTES (ANN_WEIGHTS * 4)
#define UCASE_BYTES 20

// Owns received cases until they are handed to the network.
struct received_cases {
    ucase** cases = nullptr;
    int count = 0;
    ~received_cases();
};

ucase** netsync_receiveUcases(int socket, int* count);
